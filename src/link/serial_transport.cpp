#include "link/serial_transport.h"

SerialTransport::SerialTransport(const QString& devicePath, const LineSettings& line,
                                 const QString& settingsText, QObject* parent)
    : Transport(parent), devicePath_(devicePath), line_(line), settingsText_(settingsText) {
    serial_.setPortName(devicePath);
    connect(&serial_, &QSerialPort::readyRead, this, &Transport::readyRead);
    connect(&serial_, &QSerialPort::errorOccurred, this, &SerialTransport::serialError);
}

Transport::OpenState SerialTransport::open() {
    const QString& path = devicePath_;
    refusal_ = Refusal::None;
    // Set before the open as well: a setting applied only to an open port keeps flags that the
    // device's last user left (odd parity stays set under "no parity").
    applyLineSettings();
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    if (!serial_.open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("%1 could not be opened: %2").arg(path, serial_.errorString());
        return OpenState::Failed;
    }
    // A setting that the device refuses is reported, not silently ignored.
    if (const QString refused = applyLineSettings(); !refused.isEmpty()) {
        error_ =
            QStringLiteral("%1 refused the line settings %2: %3").arg(path, settingsText_, refused);
        serial_.close();
        return OpenState::Failed;
    }
    if (!serial_.setFlowControl(QSerialPort::NoFlowControl)) {
        error_ = QStringLiteral("%1 kept its flow control: %2").arg(path, serial_.errorString());
        serial_.close();
        return OpenState::Failed;
    }
    return OpenState::Open;
}

QString SerialTransport::applyLineSettings() {
    // Each part named as the settings text spells it: "115200,e,7,2".
    const auto part = [this](int i) { return settingsText_.section(u',', i, i).trimmed(); };
    if (!serial_.setBaudRate(line_.baudRate)) {
        refusal_ = Refusal::BaudRate;
        return QStringLiteral("baud rate %1").arg(line_.baudRate);
    }
    refusal_ = Refusal::CharacterFormat;
    if (!serial_.setDataBits(line_.dataBits))
        return QStringLiteral("%1 data bits").arg(part(2));
    if (!serial_.setParity(line_.parity))
        return QStringLiteral("parity %1").arg(part(1));
    if (!serial_.setStopBits(line_.stopBits))
        return QStringLiteral("%1 stop bits").arg(part(3));
    refusal_ = Refusal::None;
    return {};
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
