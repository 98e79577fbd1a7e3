/*
 * Test-side RTU-over-TCP master. send writes a frame and waits for it to leave. reply gathers
 * bytes into buffer_ until replyLength sees a whole reply, and keeps any excess for the next call.
 * arrived returns the buffer without taking bytes off it.
 */
#include "tcp_master.h"

#include <QDeadlineTimer>
#include <QHostAddress>

namespace {

constexpr int kPatientMs = 5000;

// The reply's length from its head; 0 while the head is too short to tell.
qsizetype replyLength(const QByteArray& head) {
    // Address, function and a third byte are needed: for 01 03 04 a read reply is 5 + 4 = 9 bytes
    // (address, function, count, four data bytes, two CRC bytes).
    if (head.size() < 3)
        return 0;
    const quint8 function = quint8(head[1]);
    // A function with its high bit set, such as 0x83, marks an exception reply: address, function,
    // code and CRC.
    if (function & 0x80)
        return 5;
    if (function == 0x03)
        return 5 + quint8(head[2]);
    // Every other function is taken as an 8-byte echo of a write.
    return 8;
}

} // namespace

TcpMaster::TcpMaster(quint16 port) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    socket_.waitForConnected(kPatientMs);
}

void TcpMaster::send(const QByteArray& frame) {
    socket_.write(frame);
    socket_.waitForBytesWritten(kPatientMs);
}

QByteArray TcpMaster::reply() {
    const QDeadlineTimer deadline(kPatientMs);
    for (;;) {
        buffer_ += socket_.readAll();
        const qsizetype length = replyLength(buffer_);
        if (length > 0 && buffer_.size() >= length) {
            const QByteArray whole = buffer_.first(length);
            buffer_.remove(0, length);
            return whole;
        }
        // On timeout the partial bytes are returned and buffer_ is left empty.
        if (deadline.hasExpired() || !socket_.waitForReadyRead(int(deadline.remainingTime())))
            return std::exchange(buffer_, {});
    }
}

QByteArray TcpMaster::arrived() {
    socket_.waitForReadyRead(0); // takes in what the system holds for the socket
    buffer_ += socket_.readAll();
    return buffer_;
}
