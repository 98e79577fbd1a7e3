/*
 * Installs a transport factory on the port, so each open gets a fresh LoopbackTransport. Bytes the
 * port sends collect in arrived_, and read and readFor hand over all of them and empty it.
 */
#include "loopback_peer.h"

#include "link/comm_port.h"
#include "link/loopback_transport.h"

#include <QTest>
#include <QTimer>

LoopbackPeer::LoopbackPeer(CommPort& port) : port_(port) {
    port_.useTransports([this] {
        auto line = std::make_unique<LoopbackTransport>();
        line_ = line.get();
        QObject::connect(line.get(), &LoopbackTransport::sent,
                         [this](const QByteArray& bytes) { arrived_ += bytes; });
        return line;
    });
}

LoopbackPeer::~LoopbackPeer() {
    // The empty factory keeps the port from calling back into this peer once the peer is gone.
    port_.useTransports({});
}

void LoopbackPeer::write(const QByteArray& bytes) {
    if (!line_)
        return;
    // Capturing the QPointer skips delivery if the line was destroyed before the event ran.
    QTimer::singleShot(0, line_, [line = line_, bytes] {
        if (line)
            line->deliver(bytes);
    });
}

QByteArray LoopbackPeer::read(int count, int timeoutMs) {
    QTest::qWaitFor([&] { return arrived_.size() >= count; }, timeoutMs);
    return std::exchange(arrived_, {});
}

QByteArray LoopbackPeer::readFor(int ms) {
    QTest::qWait(ms);
    return std::exchange(arrived_, {});
}

void LoopbackPeer::close() {
    if (line_)
        line_->drop();
}
