#pragma once

#include <QByteArray>
#include <array>
#include <optional>

// The device's settings as one plain value, for programs that read, save, compare and write them
// (tarvex-cli, batch provisioning). A field left empty is one that was not read, or that a file
// leaves out and is not to be written.

// A check box as the device keeps it.
namespace check_code {
inline constexpr quint8 kClear = 0;
inline constexpr quint8 kTicked = 1;
inline constexpr quint8 kGreyed = 2;
} // namespace check_code

// What identifies the device; read, never written.
struct DeviceIdentity {
    quint8 id = 0;
    quint16 version = 0; // model code high, LoRaWAN region low
    quint16 status = 0;
};

// The LoRaWAN credentials' bytes, in the order of config_blocks::kCredentials.
using CredentialValues = std::array<std::optional<QByteArray>, 6>;

struct NodeSettings {
    std::optional<quint32> appTxDutyCycle; // milliseconds
    std::optional<quint8> classCode;       // 0 A, 1 B, 2 C
    std::optional<quint8> category;        // the device category's code
    std::optional<quint8> otaa;            // check codes
    std::optional<quint8> adr;
    std::optional<quint8> appPort;
    std::optional<quint8> txConfirm;
};

struct BridgeRowSettings {
    std::optional<quint8> enable; // check code
    std::optional<quint8> deviceId;
    std::optional<quint8> function;
    std::optional<quint16> address;
    std::optional<quint16> count; // the read's length, or the value a write sends
};

// The node's own RS-485 port and the four Modbus commands it polls. The line settings are in
// people's terms; a code the device holds that names no such setting is kept as kUnnamed.
struct BridgeSettings {
    static constexpr int kUnnamed = 0;
    std::optional<int> baud;     // 2400 .. 115200
    std::optional<int> dataBits; // 5 .. 8
    std::optional<char> parity;  // 'n', 'e', 'o'
    std::optional<int> stopBits; // 1, 2
    std::array<BridgeRowSettings, 4> rows;
};

struct DeviceConfiguration {
    std::optional<DeviceIdentity> identity;
    CredentialValues credentials;
    NodeSettings node;
    BridgeSettings bridge;
};
