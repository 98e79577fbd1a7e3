/*
 * Turns a reply into a short text. describe switches on the session's verdict, and only an Answer
 * is decoded further: answer picks by the request's function, and registerAnswer picks a decoder
 * by the address the request read. Hidden bytes arrive as offsets into the whole reply. Each
 * branch shifts them into the offsets of the slice it renders before hex_text masks them.
 */
#include "device/reply_meaning.h"

#include "device/config_blocks.h"
#include "device/config_decoders.h"
#include "device/io_decoders.h"
#include "device/register_map.h"
#include "frame/hex_text.h"
#include "frame/modbus_exceptions.h"
#include "frame/modbus_functions.h"
#include "link/outcome_words.h"

#include <QLocale>
#include <QStringList>

namespace reply_meaning {

namespace {

const ConfigBlock* credentialAt(quint16 address) {
    // A linear search over the credential blocks. Any other address gives nullptr.
    for (const ConfigBlock& block : config_blocks::kCredentials) {
        if (block.address == address)
            return &block;
    }
    return nullptr;
}

// "DI_0 DI_2 on", or "all DI off".
QString bitsText(const char* prefix, quint16 word) {
    QStringList on;
    // Only bits 0 to 7 are read. Word 0x0005 gives "DI_0 DI_2 on", and 0x0100 gives "all DI off".
    for (int bit = 0; bit < 8; ++bit) {
        if (word >> bit & 1)
            on << QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(bit);
    }
    return on.isEmpty() ? QStringLiteral("all %1 off").arg(QLatin1String(prefix))
                        : on.join(u' ') + QStringLiteral(" on");
}

template <typename T> void addField(QStringList& fields, const char* name, std::optional<T> value) {
    // A field that is absent is left out rather than shown empty.
    if (value)
        fields << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(*value);
}

QString nodeParametersText(QByteArrayView data) {
    const config_decoders::NodeParameters p = config_decoders::decodeNodeParameters(data);
    // appTxDutyCycle is a plain value, so it always leads the list. The other fields are optional.
    QStringList fields{QStringLiteral("appTxDutyCycle %1").arg(p.appTxDutyCycle)};
    addField(fields, "class", p.classCode);
    addField(fields, "category", p.category);
    addField(fields, "OTAA", p.otaa);
    addField(fields, "ADR", p.adr);
    addField(fields, "appPort", p.appPort);
    addField(fields, "confirmed", p.txConfirm);
    return fields.join(QStringLiteral(", "));
}

QString bridgeTableText(QByteArrayView data) {
    const config_decoders::BridgeTable t = config_decoders::decodeBridgeTable(data);
    QStringList fields;
    addField(fields, "baud code", t.baudCode);
    if (t.format)
        fields << QStringLiteral("format %1").arg(hex_text::byteText(*t.format));
    QStringList enabled;
    for (std::size_t r = 0; r < t.commands.size(); ++r) {
        // Rows are numbered from 1, and a row whose enable is absent or not 1 counts as off.
        if (t.commands[r].enable.value_or(0) == 1)
            enabled << QString::number(r + 1);
    }
    fields << QStringLiteral("commands on: %1")
                  .arg(enabled.isEmpty() ? QStringLiteral("none") : enabled.join(u' '));
    return fields.join(QStringLiteral(", "));
}

QString registersText(QByteArrayView reply, HiddenBytes hidden) {
    constexpr qsizetype kFirstRegisterByte = 3;
    constexpr qsizetype kCrcBytes = 2;
    // A reply of 5 bytes or fewer has nothing between its 3-byte head and its CRC.
    if (reply.size() <= kFirstRegisterByte + kCrcBytes)
        return QStringLiteral("no registers");
    const QByteArrayView data =
        reply.sliced(kFirstRegisterByte, reply.size() - kFirstRegisterByte - kCrcBytes);
    // The hidden start is moved from reply offsets to data offsets. A key hidden from reply byte 7
    // starts at data byte 4.
    return QStringLiteral("registers ") +
           hex_text::bytesText(data, {hidden.from - kFirstRegisterByte, hidden.count});
}

// A function-03 answer, decoded by the register that its request read.
QString registerAnswer(quint16 address, QByteArrayView reply, HiddenBytes hidden) {
    const QByteArrayView data = config_decoders::nodeData(reply);
    if (const ConfigBlock* credential = credentialAt(address)) {
        const qsizetype first = config_decoders::kFirstNodeDataByte;
        // The data slice starts at the first node-data byte, so the hidden start is shifted by
        // that much. The spaces are removed so that an identity reads as one run of digits.
        QString digits =
            hex_text::bytesText(data, {hidden.from - first, hidden.count}).remove(u' ');
        return QStringLiteral("%1 %2").arg(QLatin1String(credential->name), digits);
    }
    // Only a key is ever hidden; a value in hidden bytes is none of the decoded ones.
    if (hidden.count > 0)
        return registersText(reply, hidden);
    // The values are decoded here but only used once the node and bridge blocks, which are decoded
    // from the data slice, have been ruled out.
    const QList<quint16> values = io_decoders::registers(reply);
    if (address == config_blocks::kNodeParameters.address)
        return nodeParametersText(data);
    if (address == config_blocks::kBridgeTable.address)
        return bridgeTableText(data);
    // A reply too short to hold a register falls back to its raw bytes.
    if (values.isEmpty())
        return registersText(reply, hidden);
    const quint16 first = values.first();
    if (address == config_blocks::kStatusRegister)
        return QStringLiteral("status %1").arg(config_decoders::statusText(first));
    if (address == config_blocks::kVersionRegister) {
        const QString model = config_decoders::modelName(first);
        // An unknown model shows the whole word as four hex digits, high byte first.
        return model.isEmpty() ? QStringLiteral("unknown model %1%2")
                                     .arg(hex_text::byteText(quint8(first >> 8)),
                                          hex_text::byteText(quint8(first)))
                               : QStringLiteral("model %1").arg(model);
    }
    if (address == register_map::kDigitalInputsRegister)
        return bitsText("DI", first);
    if (address == register_map::kDigitalOutputsRegister)
        return bitsText("DO", first);
    if (const QString channel = register_map::analogInputName(address); !channel.isEmpty())
        return QStringLiteral("%1 %2").arg(channel, io_decoders::analogText(first, QLocale::c()));
    // Any other address shows the raw register bytes.
    return registersText(reply, hidden);
}

QString answer(const Request& request, QByteArrayView reply, HiddenBytes hidden) {
    // An ASCII request's reply is never decoded.
    if (request.ascii)
        return QStringLiteral("ASCII reply");
    switch (request.function()) {
    case modbus::kReadHoldingRegisters:
        return registerAnswer(request.address(), reply, hidden);
    case modbus::kWriteCoil:
    // The echo of a write is not decoded, only acknowledged.
    case modbus::kWriteRegister:
    case modbus::kWriteCoils:
    case modbus::kWriteRegisters:
        return QStringLiteral("write confirmed");
    default:
        return QStringLiteral("answered");
    }
}

} // namespace

// `request` is only dereferenced for an Answer, so a caller passing that verdict must pass a
// request.
QString describe(const Request* request, ReplyVerdict verdict, QByteArrayView reply,
                 HiddenBytes hidden) {
    switch (verdict) {
    case ReplyVerdict::Answer:
        return answer(*request, reply, hidden);
    case ReplyVerdict::Exception:
        return outcome_words::result(DeviceSession::Outcome::Exception, reply);
    case ReplyVerdict::Garbled:
        return outcome_words::result(DeviceSession::Outcome::Garbled, reply);
    case ReplyVerdict::OtherDevice:
        // Reads byte 0, the sender's ID, so the reply must not be empty for this verdict.
        return QStringLiteral("ignored: from device %1").arg(hex_text::byteText(quint8(reply[0])));
    case ReplyVerdict::Unrelated:
        // A good CRC means a real frame that matched no waiting request; a bad one means noise.
        return crcChecks(reply) ? QStringLiteral("ignored: answers no waiting request")
                                : QStringLiteral("ignored: bad CRC");
    case ReplyVerdict::Unrequested:
        return QStringLiteral("ignored: no request waited");
    }
    // Reached only for a verdict value outside the enumeration's named ones.
    return {};
}

} // namespace reply_meaning
