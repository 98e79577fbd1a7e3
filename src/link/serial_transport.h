#pragma once

#include "link/line_settings.h"
#include "link/transport.h"

#include <QSerialPort>

// A serial device (an RS-485 adapter, a pseudo-terminal) with its line settings.
class SerialTransport : public Transport {
    Q_OBJECT
public:
    // `settingsText` names the line settings in messages ("115200,n,8,1").
    SerialTransport(const QString& devicePath, const LineSettings& line,
                    const QString& settingsText, QObject* parent = nullptr);

    OpenState open() override;
    void close() override;
    bool isOpen() const override { return serial_.isOpen(); }
    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override { return serial_.readAll(); }
    void discardInput() override;
    QString errorString() const override { return error_; }
    int baudRate() const override { return line_.baudRate; }
    Refusal refusal() const override { return refusal_; }

private:
    // Applies the line settings; the one the device refused, named ("parity e"), or an empty text
    // when it took them all.
    QString applyLineSettings();
    void serialError(QSerialPort::SerialPortError error);

    QSerialPort serial_;
    // As given: QSerialPort shortens "/dev/pts/4" to "pts/4", which names no file.
    QString devicePath_;
    LineSettings line_;
    QString settingsText_;
    QString error_;
    Refusal refusal_ = Refusal::None;
};
