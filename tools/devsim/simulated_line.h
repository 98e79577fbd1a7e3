#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// How characters travel on a serial line: the rate and the character format. A device hears only
// a line set as it is set itself; on any other it hears noise.
struct SimulatedLine {
    int baudRate = 115200;
    int dataBits = 8;
    char parity = 'N'; // N, E or O
    int stopBits = 1;

    bool operator==(const SimulatedLine&) const = default;

    // "115200 8N1"
    QString text() const;
};

namespace simulated_line {

// The rate that the device's baud code 1..7 stands for (2400..115200), or nothing.
std::optional<int> baudRateOf(int code);

// Whether the device can be set to this rate by a baud code.
bool isDeviceBaudRate(int baudRate);

// `line` with the character format of text such as "8N1" or "7e2": data bits 5..8, parity N, E
// or O, stop bits 1 or 2; nothing when the text is no such format.
std::optional<SimulatedLine> withFormat(SimulatedLine line, QStringView format);

// `line` with the character format that a settings write to register 0001 carries in its high
// byte; nothing when the byte stands for no format.
std::optional<SimulatedLine> withFormatCode(SimulatedLine line, quint8 code);

} // namespace simulated_line
