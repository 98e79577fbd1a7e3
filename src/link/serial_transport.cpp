#include "link/serial_transport.h"

SerialTransport::SerialTransport(const QString& devicePath, const LineSettings& line,
                                 const QString& settingsText, QObject* parent)
    : Transport(parent), line_(line), settingsText_(settingsText) {
    serial_.setPortName(devicePath);
    connect(&serial_, &QSerialPort::readyRead, this, &Transport::readyRead);
    connect(&serial_, &QSerialPort::errorOccurred, this, &SerialTransport::serialError);
}

Transport::OpenState SerialTransport::open() {
    const QString path = serial_.portName();
    refusedSettings_ = false;
    // Set before the open as well: a setting applied only to an open port keeps flags that the
    // device's last user left (odd parity stays set under "no parity").
    applyLineSettings();
    if (!serial_.open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("%1 could not be opened: %2").arg(path, serial_.errorString());
        return OpenState::Failed;
    }
    // A setting that the device refuses is reported, not silently ignored.
    if (!applyLineSettings()) {
        error_ = QStringLiteral("%1 refused the line settings %2").arg(path, settingsText_);
        refusedSettings_ = true;
        serial_.close();
        return OpenState::Failed;
    }
    return OpenState::Open;
}

bool SerialTransport::applyLineSettings() {
    return serial_.setBaudRate(line_.baudRate) && serial_.setParity(line_.parity) &&
           serial_.setDataBits(line_.dataBits) && serial_.setStopBits(line_.stopBits) &&
           serial_.setFlowControl(QSerialPort::NoFlowControl);
}

void SerialTransport::close() {
    serial_.close();
}

bool SerialTransport::write(const QByteArray& bytes) {
    const qint64 written = serial_.write(bytes);
    if (written == bytes.size()) {
        // Out now rather than on the event loop's next turn: the reply's wait starts sooner.
        serial_.flush();
        return true;
    }
    error_ = written < 0
                 ? serial_.errorString()
                 : QStringLiteral("the port took %1 of %2 bytes").arg(written).arg(bytes.size());
    return false;
}

void SerialTransport::discardInput() {
    serial_.clear(QSerialPort::Input);
    serial_.readAll();
}

void SerialTransport::serialError(QSerialPort::SerialPortError error) {
    // When the device goes away QSerialPort keeps reporting read errors in a tight loop for as
    // long as it stays open; closing at the first one ends that.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!serial_.isOpen())
        return;
    const QString reason = serial_.errorString();
    serial_.close();
    emit lost(reason);
}
