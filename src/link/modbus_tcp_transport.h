#pragma once

#include "link/mbap_codec.h"
#include "link/tcp_transport.h"

// Modbus TCP to a device or gateway that speaks it: each RTU request of the session goes with the
// MBAP header in place of its address and CRC, and each reply comes back as the RTU reply it
// stands for. A reply to another transaction (a late one, or another client's) is handed out on
// its own as a stray, which answers no request.
class ModbusTcpTransport : public TcpTransport {
    Q_OBJECT
public:
    ModbusTcpTransport(const QString& host, quint16 port, MbapCodec::BlockLength blockLength,
                       QObject* parent = nullptr);

    OpenState open() override;
    void close() override;
    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    void discardInput() override;
    QByteArray takeStray() override { return std::exchange(stray_, {}); }
    QString errorString() const override;

private:
    // Nothing awaited, nothing held: the connection is new or gone.
    void forgetFrames();

    MbapCodec codec_;
    QByteArray stray_;
    QString refused_; // why the last request could not go as Modbus TCP
};
