/*
 * Builds the write payloads for the node parameters and the bridge table in the byte layout that
 * config_decoders reads. Each empty field becomes 0, so every payload keeps its full length.
 */
#include "device/config_encoders.h"

namespace config_encoders {

namespace {

void appendByte(QByteArray& bytes, std::optional<quint8> value) {
    bytes.append(char(value.value_or(0)));
}

// High byte first, as wordAt() reads it: 0x1234 appends 12 then 34.
void appendWord(QByteArray& bytes, std::optional<quint16> value) {
    const quint16 word = value.value_or(0);
    bytes.append(char(word >> 8)).append(char(word & 0xFF));
}

} // namespace

QByteArray encodeNodeParameters(const config_decoders::NodeParameters& parameters) {
    QByteArray bytes;
    const quint32 period = parameters.appTxDutyCycle;
    // 60000 goes out as 00 00 EA 60, the four-byte prefix that decodeNodeParameters() reads back.
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char((period >> shift) & 0xFF));
    appendByte(bytes, parameters.classCode);
    appendByte(bytes, parameters.category);
    appendByte(bytes, parameters.otaa);
    appendByte(bytes, parameters.adr);
    appendByte(bytes, parameters.appPort);
    appendByte(bytes, parameters.txConfirm);
    return bytes;
}

QByteArray encodeBridgeTable(const config_decoders::BridgeTable& table) {
    QByteArray bytes;
    appendByte(bytes, table.baudCode);
    appendByte(bytes, table.format);
    for (const config_decoders::BridgeCommand& command : table.commands) {
        appendByte(bytes, command.enable);
        appendByte(bytes, command.deviceId);
        appendByte(bytes, command.function);
        appendWord(bytes, command.address);
        appendWord(bytes, command.lengthOrData);
    }
    return bytes;
}

} // namespace config_encoders
