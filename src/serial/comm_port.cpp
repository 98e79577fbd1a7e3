#include "serial/comm_port.h"

#include "serial/com_ports.h"
#include "serial/line_settings.h"
#include "serial/reply_framing.h"
#include "serial/serial_logging.h"

CommPort::CommPort(QObject* parent) : QObject(parent) {
    quietGap_.setSingleShot(true);
    connect(&quietGap_, &QTimer::timeout, this, &CommPort::quietGapElapsed);
    holdLimit_.setSingleShot(true);
    holdLimit_.setInterval(reply_framing::kReplyTimeoutMs);
    connect(&holdLimit_, &QTimer::timeout, this, &CommPort::holdLimitElapsed);
    connect(&serial_, &QSerialPort::readyRead, this, &CommPort::readArrived);
    connect(&serial_, &QSerialPort::errorOccurred, this, &CommPort::serialError);
}

bool CommPort::setPortOpen(bool open) {
    error_.clear();
    if (!open) {
        const bool wasOpen = serial_.isOpen();
        serial_.close();
        discardBuffers();
        if (wasOpen)
            emit portClosed();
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
    const qsizetype stale = serial_.readAll().size();
    if (stale > 0)
        qCDebug(lcSerial) << "discarded" << stale << "bytes that waited from before the open";
    discardBuffers();
    return true;
}

bool CommPort::output(const QByteArray& bytes) {
    if (!serial_.isOpen()) {
        error_ = QStringLiteral("the port is closed");
        return false;
    }
    const qint64 written = serial_.write(bytes);
    if (written != bytes.size()) {
        error_ =
            written < 0
                ? serial_.errorString()
                : QStringLiteral("the port took %1 of %2 bytes").arg(written).arg(bytes.size());
        return false;
    }
    return true;
}

int CommPort::baudRate() const {
    const auto line = parseLineSettings(settings_);
    return line ? line->baudRate : 0;
}

void CommPort::releaseUnframed() {
    if (!unframed_.isEmpty())
        release(unframed_.size(), "the reply time-out passed before the reply was whole");
}

QByteArray CommPort::input() {
    return std::exchange(waiting_, {});
}

void CommPort::readArrived() {
    // Longer than any Modbus reply: a line that never falls quiet must not grow the buffer
    // without end.
    constexpr qsizetype kLongestUnframed = 512;
    if (unframed_.isEmpty())
        holdLimit_.start();
    unframed_.append(serial_.readAll());
    releaseCompleteReplies();
    if (unframed_.size() > kLongestUnframed)
        release(unframed_.size(), "longer than any reply");
    // A head that tells its length waits for the rest, whatever the pause; anything else ends
    // when the line falls quiet.
    if (unframed_.isEmpty() || reply_framing::awaitsMoreBytes(unframed_))
        quietGap_.stop();
    else
        quietGap_.start();
}

void CommPort::quietGapElapsed() {
    if (!unframed_.isEmpty())
        release(unframed_.size(), "the line fell quiet on bytes that form no reply");
}

void CommPort::holdLimitElapsed() {
    if (!unframed_.isEmpty())
        release(unframed_.size(), "a reply head stayed incomplete for the reply time-out");
}

void CommPort::releaseCompleteReplies() {
    // The receive handler may close or reopen the port from inside the event; that empties
    // unframed_, which ends the loop.
    while (const qsizetype length = reply_framing::completeReplyLength(unframed_))
        release(length, "a whole reply by its length and CRC");
}

void CommPort::release(qsizetype length, const char* why) {
    qCDebug(lcSerial).nospace() << "released " << length << " bytes as a reply: " << why;
    waiting_.append(unframed_.first(length));
    unframed_.remove(0, length);
    if (unframed_.isEmpty())
        holdLimit_.stop();
    else
        holdLimit_.start(); // the rest is the head of the next reply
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
    emit portClosed();
    emit portLost(reason);
}

void CommPort::discardBuffers() {
    if (!unframed_.isEmpty() || !waiting_.isEmpty()) {
        qCDebug(lcSerial) << "discarded" << unframed_.size() + waiting_.size()
                          << "bytes: the port closed";
    }
    quietGap_.stop();
    holdLimit_.stop();
    unframed_.clear();
    waiting_.clear();
}
