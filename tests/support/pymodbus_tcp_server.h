#pragma once

#include <QProcess>

// The pymodbus Modbus TCP server (tests/support/pymodbus_tcp_server.py) run by Debian's Python
// as a child process; stopped (terminated, then killed) when the object goes.
class PymodbusTcpServer {
public:
    // Starts the script and reads the port it serves; fails the calling test through qFatal
    // when it does not start.
    PymodbusTcpServer();
    ~PymodbusTcpServer();
    PymodbusTcpServer(const PymodbusTcpServer&) = delete;
    PymodbusTcpServer& operator=(const PymodbusTcpServer&) = delete;

    quint16 port() const { return port_; }

private:
    QProcess process_;
    quint16 port_ = 0;
};
