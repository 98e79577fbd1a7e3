#include "device/serial_setting_codes.h"

#include "device/setting_names.h"

namespace serial_setting_codes {

namespace {

// The codes that the window's lists carry: 8 data bits 6; parity n 0, e 2, o 3; stop bits 1 0,
// 2 8.
constexpr quint8 kEightDataBits = 6;
constexpr quint8 kTwoStopBits = 8;

std::optional<quint8> parityCode(QChar parity) {
    if (parity == u'N')
        return quint8(0);
    if (parity == u'E')
        return quint8(2);
    if (parity == u'O')
        return quint8(3);
    return std::nullopt;
}

} // namespace

// The device codes its own line's rate as it codes the rate of the line its bridge polls.
QList<int> baudRates() {
    QList<int> rates;
    for (quint8 code = 1; setting_names::bridgeBaud(code) != 0; ++code)
        rates.append(setting_names::bridgeBaud(code));
    return rates;
}

std::optional<quint8> baudCode(int baudRate) {
    return setting_names::bridgeBaudCode(baudRate);
}

std::optional<FormatCodes> formatCodes(const CharacterFormat& format) {
    const auto parity = parityCode(format.parity.toUpper());
    if (format.dataBits != 8 || !parity || (format.stopBits != 1 && format.stopBits != 2))
        return std::nullopt;
    return FormatCodes{format.stopBits == 2 ? kTwoStopBits : quint8(0),
                       quint8(kEightDataBits + *parity)};
}

QStringList settableFormats() {
    QStringList formats;
    for (const char* stop : {"1", "2"}) {
        for (const char* parity : {"N", "E", "O"})
            formats << QStringLiteral("8%1%2").arg(QLatin1String(parity), QLatin1String(stop));
    }
    return formats;
}

} // namespace serial_setting_codes
