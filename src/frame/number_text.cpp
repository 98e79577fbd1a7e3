/*
 * Parses decimal numbers typed by the user, rounds them half to even and checks them against a
 * range. roundedInRange chains parse and roundHalfEven.
 */
#include "frame/number_text.h"

#include <QLocale>
#include <cmath>

namespace number_text {

std::optional<double> parse(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double roundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5)
        return down + 1;
    if (fraction < 0.5)
        return down;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0.
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1;
}

std::optional<qint64> roundedInRange(const QString& text, qint64 low, qint64 high) {
    const auto value = parse(text);
    if (!value)
        return std::nullopt;
    const double rounded = roundHalfEven(*value);
    // The comparison is made on doubles before the cast, so a value outside the range never
    // reaches the conversion to qint64.
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    return qint64(rounded);
}

} // namespace number_text
