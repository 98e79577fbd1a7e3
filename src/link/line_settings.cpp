/*
 * Parses settings text such as "9600,e,8,1" into LineSettings, checking the four comma-separated
 * fields in order and stopping at the first bad one, whose reason goes to `why` when given.
 */
#include "link/line_settings.h"

#include <QStringList>

namespace {

// Case and surrounding spaces are ignored, so " E " gives even parity; any other letter or longer
// text gives nothing.
std::optional<QSerialPort::Parity> parityOf(const QString& letter) {
    const QString l = letter.trimmed().toLower();
    if (l == u"n")
        return QSerialPort::NoParity;
    if (l == u"e")
        return QSerialPort::EvenParity;
    if (l == u"o")
        return QSerialPort::OddParity;
    if (l == u"m")
        return QSerialPort::MarkParity;
    if (l == u"s")
        return QSerialPort::SpaceParity;
    return std::nullopt;
}

// Only the exact texts 1, 1.5 and 2 are taken after trimming, so "1.0" gives nothing.
std::optional<QSerialPort::StopBits> stopBitsOf(const QString& text) {
    const QString t = text.trimmed();
    if (t == u"1")
        return QSerialPort::OneStop;
    if (t == u"1.5")
        return QSerialPort::OneAndHalfStop;
    if (t == u"2")
        return QSerialPort::TwoStop;
    return std::nullopt;
}

} // namespace

std::optional<LineSettings> parseLineSettings(const QString& text, QString* why) {
    auto refuse = [why](const QString& reason) -> std::optional<LineSettings> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Exactly four parts are needed: "9600,n,8" fails, and so does "9600,n,8,1," with its empty
    // fifth part.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return refuse(QStringLiteral("settings \"%1\" are not baud,parity,data,stop").arg(text));

    LineSettings settings;
    bool ok = false;
    settings.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || settings.baudRate <= 0)
        return refuse(QStringLiteral("baud rate \"%1\" is not a positive number").arg(parts[0]));

    const auto parity = parityOf(parts[1]);
    if (!parity)
        return refuse(QStringLiteral("parity \"%1\" is not one of n, e, o, m, s").arg(parts[1]));
    settings.parity = *parity;

    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return refuse(QStringLiteral("data bits \"%1\" are not 5 to 8").arg(parts[2]));
    // QSerialPort's DataBits values equal their bit counts, so the checked number casts straight
    // across.
    settings.dataBits = QSerialPort::DataBits(dataBits);

    const auto stopBits = stopBitsOf(parts[3]);
    if (!stopBits)
        return refuse(QStringLiteral("stop bits \"%1\" are not 1, 1.5 or 2").arg(parts[3]));
    settings.stopBits = *stopBits;
    return settings;
}
