#pragma once

#include "link/character_format.h"

#include <QList>
#include <QStringList>
#include <optional>

// The device's own serial settings as its settings registers carry them: the baud rate's code
// beside the new ID in register 0000 ("Setup Baudrate"), and the character format's codes in
// register 0001 ("Setup Configure").
namespace serial_setting_codes {

// The seven rates that the device can be set to, 2400..115200, by code 1..7.
QList<int> baudRates();
std::optional<quint8> baudCode(int baudRate);

// The stop-bits code (the value's high digit) and the sum of the parity and length codes (the
// next digit) of "Setup Configure".
struct FormatCodes {
    quint8 stop = 0;
    quint8 format = 0;
};

// The codes of a format that the device can be set to; nothing for any other. Only 8 data bits:
// Modbus RTU carries 8, the window's own line keeps 8, and the sum of the codes cannot tell the
// other lengths apart (7E1 sums to the digit of 8N1, 7N1 to that of 6E1).
std::optional<FormatCodes> formatCodes(const CharacterFormat& format);

// Those formats, for messages: 8N1, 8E1, 8O1, 8N2, 8E2, 8O2.
QStringList settableFormats();

} // namespace serial_setting_codes
