/*
 * Turns the device's identity registers and long-read replies into plain values. The two register
 * words become status and model texts. nodeData() cuts the node's bytes out of a raw reply, and
 * the two decoders read fixed byte offsets from that slice through byteAt() and wordAt(). Those
 * helpers yield nothing past the end of the data, so a field the slice does not reach stays empty
 * rather than reading as zero.
 */
#include "device/config_decoders.h"

#include "frame/hex_text.h"

#include <algorithm>

namespace config_decoders {

namespace {

struct Model {
    quint8 code;
    const char* name;
};

const Model kModelTable[] = {{0x01, "QX-310V1 AI"},
                             {0x02, "Brelin_DIO_88"},
                             {0x03, "Brelin_DIO_43"},
                             {0x04, "Brelin_AI4_DIO_22"},
                             {0x05, "Brelin_DIO_43_Triggle"},
                             {0x06, "Brelin_AO_2"},
                             {0x07, "Brelin_2AO_4AI"},
                             {0x08, "QX-310V1.01 AI"},
                             {0x09, "ESP32-Brelin_8DI_8DO_8AI"},
                             {0x0A, "ESP32-Brelin_8DI_8DO_8AI_300V"}};

// The multi-device firmware names its LoRaWAN region in the low byte.
constexpr quint8 kMultiDeviceModel = 0x10;
// Indexed by the low byte of the version register when the model code is kMultiDeviceModel; a byte
// past the last entry gives no name.
const char* const kRegions[] = {
    "REGION_AS923", "REGION_AU915", "REGION_CN470", "REGION_CN779", "REGION_EU433",
    "REGION_EU868", "REGION_KR920", "REGION_IN865", "REGION_US915", "REGION_US915_HYBRID"};

std::optional<quint8> byteAt(QByteArrayView data, qsizetype index) {
    if (index < data.size())
        return quint8(data[index]);
    return std::nullopt;
}

// High byte first: bytes 12 34 at `index` give 0x1234. Both bytes must be present, so a lone last
// byte gives nothing.
std::optional<quint16> wordAt(QByteArrayView data, qsizetype index) {
    if (index + 1 < data.size())
        return quint16(quint8(data[index]) << 8 | quint8(data[index + 1]));
    return std::nullopt;
}

} // namespace

QString statusText(quint16 statusRegister) {
    return hex_text::upperHex(statusRegister >> 8);
}

QString modelName(quint16 versionRegister) {
    const quint8 code = quint8(versionRegister >> 8);
    const quint8 region = quint8(versionRegister & 0xFF);
    // Example: version 0x1005 has code 0x10 and region 5, so the name ends with the sixth entry of
    // kRegions.
    if (code == kMultiDeviceModel) {
        if (region < std::size(kRegions))
            return QStringLiteral("Halvor-MultiDevice ") + QLatin1String(kRegions[region]);
        return {};
    }
    const auto model = std::find_if(std::begin(kModelTable), std::end(kModelTable),
                                    [code](const Model& m) { return m.code == code; });
    return model == std::end(kModelTable) ? QString() : QString::fromLatin1(model->name);
}

QByteArrayView nodeData(QByteArrayView reply) {
    constexpr qsizetype kCrcBytes = 2;
    // Nothing is returned unless at least one byte lies between the 7 header bytes and the 2 CRC
    // bytes; a 20-byte reply yields its bytes 7..17.
    if (reply.size() <= kFirstNodeDataByte + kCrcBytes)
        return {};
    return reply.sliced(kFirstNodeDataByte, reply.size() - kFirstNodeDataByte - kCrcBytes);
}

NodeParameters decodeNodeParameters(QByteArrayView data) {
    NodeParameters p;
    // Up to four bytes shift in high byte first: 00 00 EA 60 gives 60000. Two bytes 01 02 give
    // 0x0102, since the loop stops at the data's end.
    for (qsizetype i = 0; i < std::min<qsizetype>(4, data.size()); ++i)
        p.appTxDutyCycle = p.appTxDutyCycle << 8 | quint8(data[i]);
    p.classCode = byteAt(data, 4);
    p.category = byteAt(data, 5);
    p.otaa = byteAt(data, 6);
    p.adr = byteAt(data, 7);
    p.appPort = byteAt(data, 8);
    p.txConfirm = byteAt(data, 9);
    return p;
}

BridgeTable decodeBridgeTable(QByteArrayView data) {
    BridgeTable table;
    table.baudCode = byteAt(data, 0);
    table.format = byteAt(data, 1);
    for (std::size_t r = 0; r < table.commands.size(); ++r) {
        // Rows take 7 bytes each after the two line bytes: row 0 at 2..8 and row 3 at 23..29. A
        // full table is therefore 30 bytes, the length encodeBridgeTable writes.
        const qsizetype at = 2 + 7 * qsizetype(r);
        BridgeCommand& command = table.commands[r];
        command.enable = byteAt(data, at);
        command.deviceId = byteAt(data, at + 1);
        command.function = byteAt(data, at + 2);
        command.address = wordAt(data, at + 3);
        command.lengthOrData = wordAt(data, at + 5);
    }
    return table;
}

} // namespace config_decoders
