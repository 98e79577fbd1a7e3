#include "devsim/simulated_line.h"

#include <algorithm>
#include <array>

namespace {

// By baud code, 1..7.
constexpr std::array<int, 7> kBaudRates = {2400, 4800, 9600, 14400, 19200, 38400, 115200};

constexpr quint8 kTwoStopBits = 0x80;
constexpr quint8 kDataAndParity = 0x0F;

struct CharacterFormat {
    int dataBits;
    char parity;
};

// The window sends the low nibble as a data-bits code (5: 0, 6: 2, 7: 4, 8: 6) plus a parity code
// (N: 0, E: 2, O: 3), so that some sums stand for two formats (2 is 6N or 5E): those read as no
// parity, which is what the window sends by default. 1 and A..F stand for nothing.
constexpr std::array<std::optional<CharacterFormat>, 10> kFormatsBySum = {{
    CharacterFormat{5, 'N'},
    std::nullopt,
    CharacterFormat{6, 'N'},
    CharacterFormat{5, 'O'},
    CharacterFormat{7, 'N'},
    CharacterFormat{6, 'O'},
    CharacterFormat{8, 'N'},
    CharacterFormat{7, 'O'},
    CharacterFormat{8, 'E'},
    CharacterFormat{8, 'O'},
}};

} // namespace

QString SimulatedLine::text() const {
    return QStringLiteral("%1 %2%3%4").arg(baudRate).arg(dataBits).arg(QChar(parity)).arg(stopBits);
}

namespace simulated_line {

std::optional<int> baudRateOf(int code) {
    if (code < 1 || code > int(kBaudRates.size()))
        return std::nullopt;
    return kBaudRates[std::size_t(code - 1)];
}

bool isDeviceBaudRate(int baudRate) {
    return std::find(kBaudRates.begin(), kBaudRates.end(), baudRate) != kBaudRates.end();
}

std::optional<SimulatedLine> withFormat(SimulatedLine line, QStringView format) {
    if (format.size() != 3)
        return std::nullopt;
    const int dataBits = format[0].digitValue();
    const char parity = char(format[1].toUpper().toLatin1());
    const int stopBits = format[2].digitValue();
    if (dataBits < 5 || dataBits > 8 || (parity != 'N' && parity != 'E' && parity != 'O') ||
        (stopBits != 1 && stopBits != 2))
        return std::nullopt;
    line.dataBits = dataBits;
    line.parity = parity;
    line.stopBits = stopBits;
    return line;
}

std::optional<SimulatedLine> withFormatCode(SimulatedLine line, quint8 code) {
    const quint8 sum = code & kDataAndParity;
    if ((code & ~(kTwoStopBits | kDataAndParity)) != 0 || sum >= kFormatsBySum.size() ||
        !kFormatsBySum[sum])
        return std::nullopt;
    line.dataBits = kFormatsBySum[sum]->dataBits;
    line.parity = kFormatsBySum[sum]->parity;
    line.stopBits = (code & kTwoStopBits) ? 2 : 1;
    return line;
}

} // namespace simulated_line
