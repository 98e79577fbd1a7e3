/*
 * In-memory transport for tests: while open and not refusing, each write is emitted through
 * `sent`, and deliver() gathers bytes for readAll().
 */
#include "link/loopback_transport.h"

Transport::OpenState LoopbackTransport::open() {
    // Reopening drops bytes left from before.
    open_ = true;
    arrived_.clear();
    return OpenState::Open;
}

bool LoopbackTransport::write(const QByteArray& bytes) {
    if (!open_ || refuseWrites_)
        return false;
    emit sent(bytes);
    return true;
}

void LoopbackTransport::deliver(const QByteArray& bytes) {
    if (!open_)
        return;
    // Bytes delivered while closed are dropped.
    arrived_ += bytes;
    emit readyRead();
}

void LoopbackTransport::drop() {
    if (!open_)
        return;
    open_ = false;
    emit lost(QStringLiteral("the loopback was dropped"));
}

QString LoopbackTransport::errorString() const {
    return refuseWrites_ ? QStringLiteral("the loopback refuses writes") : QString();
}
