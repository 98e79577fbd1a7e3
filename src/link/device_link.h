#pragma once

#include "link/comm_port.h"
#include "link/device_reply.h"
#include "link/device_session.h"

#include <QObject>
#include <memory>

// A port and its session for whatever talks to a device without the window: tarvex-cli, the
// batch page, the benchmarks. Nothing here waits: open() reports through opened() or
// openFailed(), and each request's answer comes as a DeviceReply.
class DeviceLink : public QObject {
    Q_OBJECT
public:
    explicit DeviceLink(QObject* parent = nullptr);
    // Closes the port first: a TCP link torn down while still open would report its own loss
    // to a port that is half destroyed.
    ~DeviceLink() override;

    // Opens `portName` ("COM3", a device path, "tcp://HOST:PORT") with `settings`
    // ("115200,n,8,1"). Emits opened() or openFailed() once, after open() has returned.
    void open(const QString& portName, const QString& settings);
    void close();
    bool isOpen() const { return port_.portOpen(); }

    // Tests put their own link under the port (an in-memory loopback); open() then opens it
    // whatever the name.
    void useTransport(std::unique_ptr<Transport> transport) {
        port_.useTransport(std::move(transport));
    }

    int replyTimeoutMs() const { return session_.replyTimeoutMs(); }
    void setReplyTimeoutMs(int ms) { session_.setReplyTimeoutMs(ms); }

    // Sends the request when the line is free; its answer comes in the reply (one that was not
    // taken, with too many waiting, finishes at once as not sent).
    DeviceReply* ask(Request request);
    // Nothing on the line and nothing queued.
    bool idle() const { return session_.idle(); }
    DeviceSession& session() { return session_; }

    // The device behind the port name, or the TCP address, once open() has tried it.
    QString devicePath() const { return port_.devicePath(); }
    // Why the last request could not be sent, or why the port went away.
    QString portError() const;

signals:
    void opened();
    void openFailed(const QString& reason);
    void sent(const Request& request);
    // Every reply that arrived, and the request that waited for one then (nullptr when none).
    void received(const QByteArray& reply, const Request* waiting);

private:
    CommPort port_;
    DeviceSession session_;
    QString lostBecause_;
};
