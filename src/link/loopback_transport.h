#pragma once

#include "link/transport.h"

// An in-memory link for tests: what the session writes is handed to `sent`, and the test plays
// the device by calling deliver(). Needs no serial line and no network, so it runs anywhere.
class LoopbackTransport : public Transport {
    Q_OBJECT
public:
    using Transport::Transport;

    OpenState open() override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override { return std::exchange(arrived_, {}); }
    void discardInput() override { arrived_.clear(); }
    QString errorString() const override;
    int baudRate() const override { return 0; }

    // The device's side: bytes arrive at the session as if from the line.
    void deliver(const QByteArray& bytes);
    // The device's side: the link goes away.
    void drop();
    // The link stops taking bytes, as a port whose driver fails a write.
    void refuseWrites(bool refuse) { refuseWrites_ = refuse; }

signals:
    void sent(const QByteArray& bytes);

private:
    bool open_ = false;
    bool refuseWrites_ = false;
    QByteArray arrived_;
};
