#pragma once

#include "link/comm_port.h"
#include "link/device_session.h"

#include <QObject>
#include <memory>
#include <optional>

// What became of one request: the device's reply, or why there is none.
struct Exchange {
    Request request;
    DeviceSession::Outcome outcome = DeviceSession::Outcome::NoReply;
    QByteArray reply;
    bool answered() const { return outcome == DeviceSession::Outcome::Answered; }
};

// A port and its session for programs without a window: open() and transact() wait, running an
// event loop, until the port is open or the request has finished. One request at a time.
class BlockingLink : public QObject {
    Q_OBJECT
public:
    explicit BlockingLink(QObject* parent = nullptr);
    // Closes the port first: a TCP link torn down while still open would report its own loss
    // to a port that is half destroyed.
    ~BlockingLink() override;

    // Opens `portName` ("COM3", a device path, "tcp://HOST:PORT") with `settings`
    // ("115200,n,8,1"), waiting while a TCP connection is being made. Returns why the port could
    // not be opened, or nothing when it is open.
    std::optional<QString> open(const QString& portName, const QString& settings);

    // Tests put their own link under the port (an in-memory loopback); open() then opens it
    // whatever the name.
    void useTransport(std::unique_ptr<Transport> transport) {
        port_.useTransport(std::move(transport));
    }

    int replyTimeoutMs() const { return session_.replyTimeoutMs(); }
    void setReplyTimeoutMs(int ms) { session_.setReplyTimeoutMs(ms); }

    // Sends the request and waits for its reply, its time-out, or the loss of the port.
    Exchange transact(Request request);

    // The device behind the port name, or the TCP address, once open() has tried it.
    QString devicePath() const { return port_.devicePath(); }

    // Why the last request could not be sent, or why the port went away.
    QString portError() const { return portError_; }

signals:
    void sent(const Request& request);
    // Every reply that arrived, and the request that waited for one then (nullptr when none).
    void received(const QByteArray& reply, const Request* waiting);

private:
    void replyArrived();

    CommPort port_;
    DeviceSession session_;
    QString portError_;
};
