#pragma once

#include <QProcess>
#include <QString>

// A serial-to-Ethernet gateway played by socat: a TCP port on 127.0.0.1 bridged to a serial
// device, for one connection. socat goes on reading the line for a moment after the connection
// closes, which would swallow the next program's replies: the gateway ends it when it goes.
class TcpGateway {
public:
    explicit TcpGateway(const QString& devicePath);
    ~TcpGateway();
    TcpGateway(const TcpGateway&) = delete;
    TcpGateway& operator=(const TcpGateway&) = delete;

    // tcp://127.0.0.1:PORT
    QString portName() const;

private:
    QProcess socat_;
    quint16 port_ = 0;
};
