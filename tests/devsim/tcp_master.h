#pragma once

#include <QByteArray>
#include <QTcpSocket>

// A Modbus master in a test that sends RTU frames over TCP, as through an RTU-over-TCP gateway
// (no MBAP header), and takes whole RTU replies by their length. libmodbus has no such mode.
class TcpMaster {
public:
    // Connects to 127.0.0.1:`port`; connected() tells whether it could.
    explicit TcpMaster(quint16 port);

    bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    void send(const QByteArray& frame);

    // The next whole reply: 5 bytes for an exception, 8 for an echo, 5 plus the byte count for a
    // read. Whatever arrived when none came within a few seconds.
    QByteArray reply();

    // The bytes that have arrived so far, without waiting.
    QByteArray arrived();

    void close() { socket_.disconnectFromHost(); }
    // Leaves at once, with a reset rather than an orderly close.
    void abort() { socket_.abort(); }

private:
    QTcpSocket socket_;
    QByteArray buffer_;
};
