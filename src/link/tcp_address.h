#pragma once

#include <QString>
#include <optional>

// "tcp://HOST:PORT", the name of a serial line behind a serial-to-Ethernet gateway (RTU frames
// over TCP), or "modbus-tcp://HOST[:PORT]", a device or gateway that speaks Modbus TCP.
struct TcpAddress {
    QString host;
    quint16 port = 0;
    bool modbusTcp = false; // MBAP framing rather than RTU frames
};

// Whether the name is meant as a TCP address (it starts with tcp:// or modbus-tcp://).
bool isTcpName(const QString& name);

// The address, or nothing when the name is not tcp://HOST:PORT or modbus-tcp://HOST[:PORT] with
// a port 1..65535 (502 when modbus-tcp:// names none); `why` then says what is wrong.
std::optional<TcpAddress> parseTcpAddress(const QString& name, QString* why = nullptr);
