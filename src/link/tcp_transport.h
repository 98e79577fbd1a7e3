#pragma once

#include "link/transport.h"

#include <QTcpSocket>
#include <QTimer>

// RTU frames over a TCP connection, as serial-to-Ethernet gateways carry them: the same bytes as
// on the serial line, CRC included.
class TcpTransport : public Transport {
    Q_OBJECT
public:
    // An address that neither accepts nor refuses is given up after this long.
    static constexpr int kConnectTimeoutMs = 3000;

    TcpTransport(const QString& host, quint16 port, QObject* parent = nullptr);
    ~TcpTransport() override;

    OpenState open() override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override { return socket_.readAll(); }
    void discardInput() override { socket_.readAll(); }
    QString errorString() const override { return error_; }
    int baudRate() const override { return 0; }

protected:
    // For a framing of its own that takes the bytes straight from the connection.
    QTcpSocket& socket() { return socket_; }

private:
    void connected();
    void socketError();
    void connectTimedOut();
    void disconnected();

    QTcpSocket socket_;
    QTimer connectTimer_;
    QString host_;
    quint16 port_;
    QString error_;
    bool opening_ = false;
    bool closing_ = false;
};
