/*
 * Wraps a CommPort and the DeviceSession built on it, relays their signals outward, and keeps the
 * reason the port was last lost. open() always reports after it returns: an immediate success or
 * failure is queued, so listeners connected after the call still hear it. A port that is still
 * opening reports through its own signals instead.
 */
#include "link/device_link.h"

DeviceLink::DeviceLink(QObject* parent) : QObject(parent), session_(port_) {
    connect(&session_, &DeviceSession::received, this,
            [this](const QByteArray& reply, const DeviceSession::Received& judged) {
                // The session's judged request is optional, and an absent one becomes nullptr.
                emit received(reply, judged.request ? &*judged.request : nullptr);
            });
    connect(&port_, &CommPort::portLost, this,
            [this](const QString& reason) { lostBecause_ = reason; });
    connect(&port_, &CommPort::portOpened, this, &DeviceLink::opened);
    connect(&port_, &CommPort::openFailed, this, &DeviceLink::openFailed);
    connect(&session_, &DeviceSession::sent, this, &DeviceLink::sent);
}

DeviceLink::~DeviceLink() {
    port_.setPortOpen(false);
}

void DeviceLink::open(const QString& portName, const QString& settings) {
    lostBecause_.clear();
    port_.setPortName(portName);
    port_.setSettings(settings);
    if (port_.setPortOpen(true)) {
        QMetaObject::invokeMethod(this, &DeviceLink::opened, Qt::QueuedConnection);
        return;
    }
    if (!port_.opening()) {
        QMetaObject::invokeMethod(
            this, [this, reason = port_.errorString()] { emit openFailed(reason); },
            Qt::QueuedConnection);
    }
}

void DeviceLink::close() {
    port_.setPortOpen(false);
}

QString DeviceLink::portError() const {
    // A loss or a refused request outranks the port's own error, and a closed port with no error
    // still gets a reason.
    if (!lostBecause_.isEmpty())
        return lostBecause_;
    if (!port_.portOpen() && port_.errorString().isEmpty())
        return QStringLiteral("the port is closed");
    return port_.errorString();
}

DeviceReply* DeviceLink::ask(Request request) {
    if (DeviceReply* reply = session_.submit(request))
        return reply;
    lostBecause_ = QStringLiteral("too many requests wait for the line");
    // The reply is finished at once as a write failure, so callers handle it like any reply that
    // was not sent.
    auto* refused = new DeviceReply(request, this);
    refused->finish(request, DeviceSession::Outcome::WriteFailed, {});
    return refused;
}
