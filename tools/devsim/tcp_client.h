#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The connection of one TCP client: RTU frames in and out, byte for byte as on the serial line.
class TcpClient {
public:
    // Takes over `descriptor`, a connected non-blocking socket, and closes it at the end.
    explicit TcpClient(int descriptor) : socket_(descriptor) {}
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // For poll(): readable when bytes arrived or the client left.
    int descriptor() const { return socket_; }

    // Whether the client has closed its end, or the connection broke.
    bool gone() const { return gone_; }

    // What has arrived, up to a bound, so that a client that floods the device cannot hold it
    // in one read; empty when nothing has.
    QByteArray readAvailable();

    // Sends the bytes. What the client does not take at once is lost, as on the serial line: the
    // device never blocks on a client that stopped reading or left.
    void write(QByteArrayView bytes);

private:
    int socket_;
    bool gone_ = false;
};
