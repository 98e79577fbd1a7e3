#include "serial/comm_port.h"

#include "serial/com_ports.h"
#include "serial/line_settings.h"
#include "serial/reply_framing.h"

CommPort::CommPort(QObject* parent) : QObject(parent) {
    quietGap_.setSingleShot(true);
    connect(&quietGap_, &QTimer::timeout, this, &CommPort::quietGapElapsed);
    connect(&serial_, &QSerialPort::readyRead, this, &CommPort::readArrived);
    connect(&serial_, &QSerialPort::errorOccurred, this, &CommPort::serialError);
}

bool CommPort::setPortOpen(bool open) {
    error_.clear();
    if (!open) {
        serial_.close();
        discardBuffers();
        return true;
    }
    if (serial_.isOpen())
        return true;

    const QString path = com_ports::devicePath(commPort_);
    if (path.isEmpty()) {
        error_ = QStringLiteral("COM%1 names no device here").arg(commPort_);
        return false;
    }
    QString why;
    const auto line = parseLineSettings(settings_, &why);
    if (!line) {
        error_ = why;
        return false;
    }
    serial_.setPortName(path);
    if (!serial_.open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("%1 could not be opened: %2").arg(path, serial_.errorString());
        return false;
    }
    // A setting that the device refuses is reported, not silently ignored.
    const bool accepted = serial_.setBaudRate(line->baudRate) && serial_.setParity(line->parity) &&
                          serial_.setDataBits(line->dataBits) &&
                          serial_.setStopBits(line->stopBits) &&
                          serial_.setFlowControl(QSerialPort::NoFlowControl);
    if (!accepted) {
        error_ = QStringLiteral("%1 refused the line settings %2").arg(path, settings_);
        serial_.close();
        return false;
    }
    quietGap_.setInterval(reply_framing::quietGapMs(line->baudRate));
    // Whatever waited in the line from before the open belongs to no request of ours.
    serial_.clear(QSerialPort::Input);
    serial_.readAll();
    discardBuffers();
    return true;
}

void CommPort::output(const QByteArray& bytes) {
    if (serial_.isOpen())
        serial_.write(bytes);
}

QByteArray CommPort::input() {
    return std::exchange(waiting_, {});
}

void CommPort::readArrived() {
    // Longer than any Modbus reply: a line that never falls quiet must not grow the buffer
    // without end.
    constexpr qsizetype kLongestUnframed = 512;
    unframed_.append(serial_.readAll());
    releaseCompleteReplies();
    if (unframed_.size() > kLongestUnframed)
        release(unframed_.size());
    if (unframed_.isEmpty())
        quietGap_.stop();
    else
        quietGap_.start();
}

void CommPort::quietGapElapsed() {
    if (!unframed_.isEmpty())
        release(unframed_.size());
}

void CommPort::releaseCompleteReplies() {
    // The receive handler may close or reopen the port from inside the event; that empties
    // unframed_, which ends the loop.
    while (const qsizetype length = reply_framing::completeReplyLength(unframed_))
        release(length);
}

void CommPort::release(qsizetype length) {
    waiting_.append(unframed_.first(length));
    unframed_.remove(0, length);
    commEvent_ = comEvReceive;
    emit OnComm();
}

void CommPort::serialError(QSerialPort::SerialPortError error) {
    // When the device goes away QSerialPort keeps reporting read errors in a tight loop for as
    // long as it stays open; closing at the first one ends that.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!serial_.isOpen())
        return;
    const QString reason = serial_.errorString();
    serial_.close();
    discardBuffers();
    emit portLost(reason);
}

void CommPort::discardBuffers() {
    quietGap_.stop();
    unframed_.clear();
    waiting_.clear();
}
