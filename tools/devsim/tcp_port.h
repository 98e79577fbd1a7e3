#pragma once

#include <QtGlobal>

// A listening TCP socket on 127.0.0.1, where a gateway's client connects to reach the device.
class TcpPort {
public:
    // Listens on `port`; 0 takes a free one. Throws std::runtime_error when it cannot.
    explicit TcpPort(quint16 port);
    ~TcpPort();
    TcpPort(const TcpPort&) = delete;
    TcpPort& operator=(const TcpPort&) = delete;

    // The port listened on, also when the system chose it.
    quint16 port() const { return port_; }

    // For poll(): readable when a client waits to be accepted.
    int descriptor() const { return listener_; }

    // The descriptor of the next waiting client, non-blocking; -1 when none waits. Clients that
    // connect meanwhile wait in the queue until accepted.
    int accept();

private:
    int listener_ = -1;
    quint16 port_ = 0;
};
