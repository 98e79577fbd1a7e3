#pragma once

#include <QString>
#include <optional>

// The names that people give the codes of the node's settings, as the window's lists show them.
namespace setting_names {

// Class A, B, C for codes 0, 1, 2.
QString className(quint8 code);
std::optional<quint8> classCode(const QString& name);

// The device category's name ("Modbus RTU" for 5); empty for a code that the window's list
// names with nothing.
QString categoryName(quint8 code);
std::optional<quint8> categoryCode(const QString& name);
// The names, for messages.
QString categoryNames();

// The bridge's baud rate by its code 1..7; 0 for another code.
int bridgeBaud(quint8 code);
std::optional<quint8> bridgeBaudCode(int baud);
QString bridgeBauds();

} // namespace setting_names
