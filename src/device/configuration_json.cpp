/*
 * Writes a DeviceConfiguration out as the JSON object the header describes, and as indented text.
 * toJson() builds one section per part of the configuration, with small converters that each turn
 * one optional setting into a JSON value. put() skips empty settings and putSection() skips empty
 * sections, so a partly read device prints only what it gave. Check codes, named codes and hex
 * words take the forms that configuration_json_reader.cpp accepts back.
 */
#include "device/configuration_json.h"

#include "device/config_blocks.h"
#include "device/config_decoders.h"
#include "device/json_text.h"
#include "device/setting_names.h"
#include "frame/hex_text.h"

#include <QJsonArray>

namespace configuration_json {

namespace {

// Four hex digits, high byte first: 0x0001 gives "0001", as in a bridge row's address.
QString wordText(quint16 word) {
    return hex_text::byteText(quint8(word >> 8)) + hex_text::byteText(quint8(word & 0xFF));
}

// The inverse of the reader's check(): the three known codes map to false, true and null. Any
// other code prints as its number, so it is not lost on the way back.
QJsonValue checkValue(quint8 code) {
    switch (code) {
    case check_code::kClear:
        return false;
    case check_code::kTicked:
        return true;
    case check_code::kGreyed:
        return QJsonValue::Null;
    default:
        return int(code);
    }
}

// A code without a name in setting_names prints as its number, which the reader's namedCode()
// accepts as a code 0..255.
QJsonValue namedOrNumber(const QString& name, quint8 code) {
    return name.isEmpty() ? QJsonValue(int(code)) : QJsonValue(name);
}

// kUnnamed marks a baud rate or stop-bits setting that has no name; it prints as null rather than
// as the marker's value.
QJsonValue namedNumber(int value) {
    return value == BridgeSettings::kUnnamed ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

// Adds `name` only when the setting holds a value, so an empty setting leaves no member at all.
template <typename T, typename F>
void put(QJsonObject& object, const char* name, const std::optional<T>& value, F convert) {
    if (value)
        object.insert(QLatin1String(name), convert(*value));
}

QJsonObject lorawanJson(const CredentialValues& credentials, Keys keys) {
    QJsonObject lorawan;
    for (std::size_t i = 0; i < credentials.size(); ++i) {
        const ConfigBlock& block = config_blocks::kCredentials[i];
        if (!credentials[i])
            continue;
        // Each byte becomes two upper-case hex digits. A masked key keeps that length in '*', so
        // 16 bytes give 32 stars, which the reader recognises as masked and leaves empty.
        const QString hex = QString::fromLatin1(credentials[i]->toHex().toUpper());
        const bool masked = block.secret && keys == Keys::Masked;
        lorawan.insert(QLatin1String(block.name),
                       masked ? QString(hex.size(), QLatin1Char('*')) : hex);
    }
    return lorawan;
}

QJsonObject nodeJson(const NodeSettings& s) {
    QJsonObject node;
    put(node, "appTxDutyCycle", s.appTxDutyCycle, [](quint32 v) { return QJsonValue(qint64(v)); });
    put(node, "class", s.classCode,
        [](quint8 c) { return namedOrNumber(setting_names::className(c), c); });
    put(node, "category", s.category,
        [](quint8 c) { return namedOrNumber(setting_names::categoryName(c), c); });
    put(node, "otaa", s.otaa, checkValue);
    put(node, "adr", s.adr, checkValue);
    put(node, "appPort", s.appPort, [](quint8 v) { return QJsonValue(int(v)); });
    put(node, "txConfirm", s.txConfirm, checkValue);
    return node;
}

QJsonObject rowJson(const BridgeRowSettings& row) {
    QJsonObject json;
    put(json, "enabled", row.enable, checkValue);
    put(json, "id", row.deviceId, [](quint8 v) { return QJsonValue(hex_text::byteText(v)); });
    put(json, "function", row.function, [](quint8 v) { return QJsonValue(hex_text::byteText(v)); });
    put(json, "address", row.address, [](quint16 v) { return QJsonValue(wordText(v)); });
    put(json, "count", row.count, [](quint16 v) { return QJsonValue(wordText(v)); });
    return json;
}

QJsonObject bridgeJson(const BridgeSettings& s) {
    QJsonObject bridge;
    put(bridge, "baud", s.baud, namedNumber);
    put(bridge, "dataBits", s.dataBits, [](int v) { return QJsonValue(v); });
    put(bridge, "parity", s.parity, [](char v) { return QJsonValue(QString(QLatin1Char(v))); });
    put(bridge, "stopBits", s.stopBits, namedNumber);
    QJsonArray rows;
    // Every row is appended, empty ones included, so that each row keeps its index. The array is
    // added only when at least one row holds a field.
    bool anyRow = false;
    for (const BridgeRowSettings& row : s.rows) {
        const QJsonObject json = rowJson(row);
        anyRow = anyRow || !json.isEmpty();
        rows.append(json);
    }
    if (anyRow)
        bridge.insert(QStringLiteral("rows"), rows);
    return bridge;
}

void putSection(QJsonObject& json, const char* name, const QJsonObject& section) {
    if (!section.isEmpty())
        json.insert(QLatin1String(name), section);
}

} // namespace

QJsonObject toJson(const DeviceConfiguration& configuration, Keys keys) {
    QJsonObject json;
    // The identity goes out only when it was read; the reader accepts it back as text but never
    // stores it.
    if (const auto& identity = configuration.identity) {
        json.insert(QStringLiteral("id"), hex_text::byteText(identity->id));
        json.insert(QStringLiteral("model"), config_decoders::modelName(identity->version));
        json.insert(QStringLiteral("status"), config_decoders::statusText(identity->status));
    }
    putSection(json, "lorawan", lorawanJson(configuration.credentials, keys));
    putSection(json, "node", nodeJson(configuration.node));
    putSection(json, "bridge", bridgeJson(configuration.bridge));
    return json;
}

QByteArray toText(const QJsonObject& json) {
    // "enabled" leads so that a row reads enabled, id, ...; the top level has no "enabled".
    static const QStringList kOrder = {QStringLiteral("enabled"), QStringLiteral("id"),
                                       QStringLiteral("model"),   QStringLiteral("status"),
                                       QStringLiteral("lorawan"), QStringLiteral("node"),
                                       QStringLiteral("bridge"),  QStringLiteral("devEui"),
                                       QStringLiteral("appEui"),  QStringLiteral("appKey"),
                                       QStringLiteral("nwkSKey"), QStringLiteral("appSKey"),
                                       QStringLiteral("devAddr"), QStringLiteral("appTxDutyCycle"),
                                       QStringLiteral("class"),   QStringLiteral("category"),
                                       QStringLiteral("otaa"),    QStringLiteral("adr"),
                                       QStringLiteral("appPort"), QStringLiteral("txConfirm"),
                                       QStringLiteral("baud"),    QStringLiteral("dataBits"),
                                       QStringLiteral("parity"),  QStringLiteral("stopBits"),
                                       QStringLiteral("rows"),    QStringLiteral("function"),
                                       QStringLiteral("address"), QStringLiteral("count")};
    return json_text::indented(json, kOrder);
}

} // namespace configuration_json
