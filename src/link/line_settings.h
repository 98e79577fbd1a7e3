#pragma once

#include <QSerialPort>
#include <QString>
#include <optional>

// A port's line settings as the settings text spells them: "115200,n,8,1".
struct LineSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Nothing when the text is not baud rate, parity letter (n, e, o, m, s), data bits (5..8) and
// stop bits (1, 1.5, 2) joined by commas; `why` then names the part that is wrong.
std::optional<LineSettings> parseLineSettings(const QString& text, QString* why = nullptr);
