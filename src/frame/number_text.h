#pragma once

#include <QString>
#include <optional>

// Decimal numbers typed by the user (output values, transmit periods, intervals).
namespace number_text {

// The number in `text`, in the user's locale or with a decimal point; nothing when the text is
// empty, not a number, or not finite.
std::optional<double> parse(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour (1500.5 gives 1500).
double roundHalfEven(double value);

// A number that, rounded half to even, lies in [low, high]; nothing otherwise.
std::optional<qint64> roundedInRange(const QString& text, qint64 low, qint64 high);

} // namespace number_text
