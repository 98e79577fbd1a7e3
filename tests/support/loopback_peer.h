#pragma once

#include "line_peer.h"

#include <QPointer>

class CommPort;
class LoopbackTransport;

// The far end of an in-memory line under a port: what the port sends arrives here, and what is
// written here reaches the port on the next pass of the event loop, as from a device. Every open
// of the port gets a new line, as a reconnect gets the serial line afresh. Needs no terminal, so
// it runs on every platform.
class LoopbackPeer : public LinePeer {
public:
    explicit LoopbackPeer(CommPort& port);
    ~LoopbackPeer() override;
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    void write(const QByteArray& bytes) override;
    QByteArray read(int count, int timeoutMs = 2000) override;
    QByteArray readFor(int ms) override;
    void close() override;

private:
    CommPort& port_;
    QPointer<LoopbackTransport> line_; // the line of the port's last open
    QByteArray arrived_;
};
