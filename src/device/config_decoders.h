#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

// Decoding the replies to the identity and configuration reads into plain values. A field whose
// bytes the reply lacks stays empty, so that a short reply changes only what it carries.
namespace config_decoders {

// The system status register shown as its high-order byte in hex: 0A00 gives "A".
QString statusText(quint16 statusRegister);

// The model name of the version register (model code high, LoRaWAN region low), or an empty text
// for a code or region that the maker's table lacks.
QString modelName(quint16 versionRegister);

// The node's own data in the reply to a long read: from byte 7 up to the reply's two CRC bytes.
inline constexpr qsizetype kFirstNodeDataByte = 7;
QByteArrayView nodeData(QByteArrayView reply);

struct NodeParameters {
    quint32 appTxDutyCycle = 0; // the first four data bytes, most significant first
    std::optional<quint8> classCode;
    std::optional<quint8> category;
    std::optional<quint8> otaa;
    std::optional<quint8> adr;
    std::optional<quint8> appPort;
    std::optional<quint8> txConfirm;
};
NodeParameters decodeNodeParameters(QByteArrayView data);

struct BridgeCommand {
    std::optional<quint8> enable;
    std::optional<quint8> deviceId;
    std::optional<quint8> function;
    std::optional<quint16> address;
    std::optional<quint16> lengthOrData;
};

struct BridgeTable {
    std::optional<quint8> baudCode;
    std::optional<quint8> format; // parity bits 0-1, length bits 2-3, stop bits 4-5
    std::array<BridgeCommand, 4> commands;
};
BridgeTable decodeBridgeTable(QByteArrayView data);

} // namespace config_decoders
