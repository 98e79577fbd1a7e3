#include "link/comm_port.h"

#include "link/line_settings.h"
#include "link/long_blocks.h"
#include "link/modbus_tcp_transport.h"
#include "link/numbered_ports.h"
#include "link/reply_framing.h"
#include "link/serial_logging.h"
#include "link/serial_transport.h"
#include "link/tcp_address.h"
#include "link/tcp_transport.h"

namespace {

const QLatin1String kComPrefix("COM");

} // namespace

CommPort::CommPort(QObject* parent) : QObject(parent) {
    quietGap_.setSingleShot(true);
    connect(&quietGap_, &QTimer::timeout, this, &CommPort::quietGapElapsed);
    holdLimit_.setSingleShot(true);
    holdLimit_.setTimerType(Qt::PreciseTimer); // it is the reply time-out
    holdLimit_.setInterval(reply_framing::kReplyTimeoutMs);
    connect(&holdLimit_, &QTimer::timeout, this, &CommPort::holdLimitElapsed);
}

CommPort::~CommPort() {
    // A link that reports its own closing must not reach a port, or a window, being destroyed.
    if (transport_) {
        transport_->disconnect(this);
        transport_->close();
    }
}

void CommPort::setCommPort(int number) {
    commPort_ = number;
    portName_ = kComPrefix + QString::number(number);
}

void CommPort::setPortName(const QString& name) {
    portName_ = name.trimmed();
    commPort_ = 0;
    bool numbered = false;
    if (portName_.startsWith(kComPrefix, Qt::CaseInsensitive)) {
        const int number = portName_.mid(kComPrefix.size()).toInt(&numbered);
        if (numbered)
            setCommPort(number);
    }
}

bool CommPort::isTcp() const {
    return isTcpName(portName_);
}

void CommPort::useTransport(std::unique_ptr<Transport> transport) {
    auto next = std::make_shared<std::unique_ptr<Transport>>(std::move(transport));
    useTransports([next] { return std::move(*next); });
}

bool CommPort::setPortOpen(bool open) {
    error_.clear();
    if (!open) {
        const bool wasOpen = portOpen();
        opening_ = false;
        if (transport_)
            transport_->close();
        discardBuffers();
        if (wasOpen)
            emit portClosed();
        return true;
    }
    if (portOpen() || opening_)
        return portOpen();

    // Signals of a link dropped while it reported are delivered no more: it is replaced here.
    if (transport_)
        transport_.release()->deleteLater();
    transport_ = makeTransport();
    if (!transport_)
        return false;
    attach(*transport_);
    switch (transport_->open()) {
    case Transport::OpenState::Open:
        transportOpened();
        return true;
    case Transport::OpenState::Opening:
        opening_ = true;
        return false;
    case Transport::OpenState::Failed:
        error_ = transport_->errorString();
        return false;
    }
    return false;
}

std::unique_ptr<Transport> CommPort::makeTransport() {
    if (makeTestTransport_) {
        if (auto transport = makeTestTransport_()) {
            devicePath_ = QStringLiteral("loopback");
            return transport;
        }
    }
    if (isTcp()) {
        const auto address = parseTcpAddress(portName_, &error_);
        if (!address)
            return nullptr;
        devicePath_ = QStringLiteral("%1:%2").arg(address->host).arg(address->port);
        if (address->modbusTcp)
            return std::make_unique<ModbusTcpTransport>(address->host, address->port,
                                                        long_blocks::length);
        return std::make_unique<TcpTransport>(address->host, address->port);
    }
    const bool numbered =
        portName_.compare(kComPrefix + QString::number(commPort_), Qt::CaseInsensitive) == 0;
    devicePath_ = numbered ? numbered_ports::devicePath(commPort_) : portName_;
    if (devicePath_.isEmpty()) {
        error_ = QStringLiteral("%1 names no device here").arg(portName_);
        return nullptr;
    }
    const auto line = parseLineSettings(settings_, &error_);
    if (!line)
        return nullptr;
    return std::make_unique<SerialTransport>(devicePath_, *line, settings_);
}

void CommPort::attach(Transport& transport) {
    connect(&transport, &Transport::readyRead, this, &CommPort::readArrived);
    connect(&transport, &Transport::opened, this, &CommPort::transportOpened);
    connect(&transport, &Transport::openFailed, this, &CommPort::transportOpenFailed);
    connect(&transport, &Transport::lost, this, &CommPort::transportLost);
}

bool CommPort::portOpen() const {
    return transport_ && !opening_ && transport_->isOpen();
}

void CommPort::transportOpened() {
    const bool wentOnOpening = opening_;
    opening_ = false;
    const int baud = transport_->baudRate();
    quietGap_.setInterval(reply_framing::quietGapMs(baud));
    // Whatever waited in the line from before the open belongs to no request of ours.
    const qsizetype stale = transport_->readAll().size();
    transport_->discardInput();
    if (stale > 0)
        qCDebug(lcSerial) << "discarded" << stale << "bytes that waited from before the open";
    discardBuffers();
    if (wentOnOpening)
        emit portOpened();
}

void CommPort::transportOpenFailed(const QString& reason) {
    if (!opening_)
        return;
    opening_ = false;
    error_ = reason;
    emit openFailed(reason);
}

void CommPort::transportLost(const QString& reason) {
    transport_->close();
    discardBuffers();
    emit portClosed();
    emit portLost(reason);
}

bool CommPort::output(const QByteArray& bytes) {
    if (!portOpen()) {
        error_ = QStringLiteral("the port is closed");
        return false;
    }
    if (!transport_->write(bytes)) {
        error_ = transport_->errorString();
        return false;
    }
    return true;
}

int CommPort::baudRate() const {
    if (transport_ && portOpen())
        return transport_->baudRate();
    if (isTcp())
        return 0;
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
    // The longest Modbus RTU frame: more bytes than that with no reply at their head are no
    // reply. A line that never falls quiet (a gateway sending junk) must not grow the buffer
    // without end, nor make one log line of a megabyte: such bytes go in pieces of this size.
    constexpr qsizetype kLongestFrame = 256;
    for (;;) {
        unframed_.append(transport_->readAll());
        releaseCompleteReplies();
        while (unframed_.size() > kLongestFrame) {
            release(kLongestFrame, "longer than any reply");
            releaseCompleteReplies();
        }
        // The receive handler may have closed the port, which dropped the link's strays too.
        const QByteArray stray = transport_->takeStray();
        if (stray.isEmpty())
            break;
        releaseStray(stray);
    }
    // Bytes left over wait no longer than the reply time-out (a reply in one piece costs no
    // timer at all).
    if (!unframed_.isEmpty() && !holdLimit_.isActive())
        holdLimit_.start();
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
    if (length == unframed_.size()) {
        waiting_.append(std::exchange(unframed_, {})); // the usual case: no copy
    } else {
        waiting_.append(QByteArrayView(unframed_).first(length));
        unframed_.remove(0, length);
    }
    if (unframed_.isEmpty())
        holdLimit_.stop();
    else if (holdLimit_.isActive())
        holdLimit_.start(); // the rest is the head of the next reply
    commEvent_ = comEvReceive;
    emit OnComm();
}

void CommPort::releaseStray(const QByteArray& stray) {
    // Bytes that came before it and form no whole reply go first, as they came first.
    if (!unframed_.isEmpty())
        release(unframed_.size(), "a stray reply came after them");
    qCDebug(lcSerial).nospace() << "released " << stray.size()
                                << " bytes as a stray: the link knows they answer no request";
    waiting_.append(stray);
    commEvent_ = comEvStray;
    emit OnComm();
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
