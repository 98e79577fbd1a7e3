#pragma once

#include <QString>
#include <optional>

// "tcp://HOST:PORT", the name of a serial line behind a serial-to-Ethernet gateway.
struct TcpAddress {
    QString host;
    quint16 port = 0;
};

// Whether the name is meant as a TCP address (it starts with tcp://).
bool isTcpName(const QString& name);

// The address, or nothing when the name is not tcp://HOST:PORT with a port 1..65535; `why` then
// says what is wrong.
std::optional<TcpAddress> parseTcpAddress(const QString& name, QString* why = nullptr);
