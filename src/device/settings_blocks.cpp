/*
 * Converts node-parameter and bridge-table blocks to and from settings whose fields are optional.
 * Decoding and encoding go through config_decoders and config_encoders, while the bridge's format
 * byte and baud code are translated here. For partial edits, overlaid copies each present field of
 * a change set over a base, missingField names the first field still absent, and isEmpty tells
 * whether a change set sets anything at all.
 */
#include "device/settings_blocks.h"

#include "device/config_decoders.h"
#include "device/config_encoders.h"
#include "device/setting_names.h"

namespace settings_blocks {

namespace {

// The format byte: data-bits code + parity code + stop-bits code, as the window's lists carry
// them.
constexpr quint8 kDataBitsStep = 4; // 5 bits 0, 6 bits 4, 7 bits 8, 8 bits 12
constexpr int kFewestDataBits = 5;
// Parity codes and letters share positions, so index 1 pairs code 2 with 'e'.
constexpr quint8 kParityCodes[] = {0, 2, 3}; // n, e, o
constexpr char kParityLetters[] = {'n', 'e', 'o'};
// Indexed by stop bits minus one.
constexpr quint8 kStopCodes[] = {16, 48}; // 1, 2 stop bits

template <typename T> void take(std::optional<T>& field, const std::optional<T>& change) {
    // An absent change leaves the field as it was. It never clears it.
    if (change)
        field = change;
}

// With 8 data bits, 'e' and 2 stop bits: (8-5)*4 = 12, plus 2 gives 14, plus 48 gives 62. Absent
// data bits count as 5, which adds 0. An unknown parity or a stop count other than 1 or 2 adds
// nothing.
quint8 formatByte(const BridgeSettings& s) {
    quint8 format =
        quint8((s.dataBits.value_or(kFewestDataBits) - kFewestDataBits) * kDataBitsStep);
    for (std::size_t i = 0; i < std::size(kParityLetters); ++i) {
        if (s.parity == kParityLetters[i])
            format = quint8(format + kParityCodes[i]);
    }
    if (s.stopBits == 1 || s.stopBits == 2)
        format = quint8(format + kStopCodes[*s.stopBits - 1]);
    return format;
}

// Reading 62: 62%16 = 14, and 14/4 = 3 gives 8 bits; 62%4 = 2, and (2+1)/2 = 1 gives 'e'; 62/32 =
// 1 gives 2 stop bits. A byte of 64 or more has no stop position and reads as kUnnamed.
void readFormat(BridgeSettings& s, quint8 format) {
    // The window's reading: a list position for each part.
    s.dataBits = kFewestDataBits + (format % 16) / kDataBitsStep;
    s.parity = kParityLetters[((format % 4) + 1) / 2];
    const int stopPosition = format / 32;
    s.stopBits = stopPosition < 2 ? stopPosition + 1 : BridgeSettings::kUnnamed;
}

} // namespace

NodeSettings nodeSettings(QByteArrayView block) {
    const config_decoders::NodeParameters p = config_decoders::decodeNodeParameters(block);
    NodeSettings s;
    // The duty cycle is taken only from a block of at least 4 bytes; otherwise it stays absent.
    // The other fields keep whatever the decoder made optional.
    if (block.size() >= 4)
        s.appTxDutyCycle = p.appTxDutyCycle;
    s.classCode = p.classCode;
    s.category = p.category;
    s.otaa = p.otaa;
    s.adr = p.adr;
    s.appPort = p.appPort;
    s.txConfirm = p.txConfirm;
    return s;
}

QByteArray nodeBlock(const NodeSettings& s) {
    config_decoders::NodeParameters p;
    // An absent duty cycle is encoded as 0.
    p.appTxDutyCycle = s.appTxDutyCycle.value_or(0);
    p.classCode = s.classCode;
    p.category = s.category;
    p.otaa = s.otaa;
    p.adr = s.adr;
    p.appPort = s.appPort;
    p.txConfirm = s.txConfirm;
    return config_encoders::encodeNodeParameters(p);
}

BridgeSettings bridgeSettings(QByteArrayView block) {
    const config_decoders::BridgeTable t = config_decoders::decodeBridgeTable(block);
    BridgeSettings s;
    if (t.baudCode)
        s.baud = setting_names::bridgeBaud(*t.baudCode);
    if (t.format)
        readFormat(s, *t.format);
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
        const config_decoders::BridgeCommand& command = t.commands[r];
        // The row's count comes from the command's lengthOrData.
        s.rows[r] = {command.enable, command.deviceId, command.function, command.address,
                     command.lengthOrData};
    }
    return s;
}

QByteArray bridgeBlock(const BridgeSettings& s) {
    config_decoders::BridgeTable t;
    // An absent or unlisted baud rate is written as code 0, which bridgeSettings reads back as
    // baud 0.
    t.baudCode = setting_names::bridgeBaudCode(s.baud.value_or(0)).value_or(0);
    // The format byte is always written, even when some of its parts are absent.
    t.format = formatByte(s);
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
        const BridgeRowSettings& row = s.rows[r];
        t.commands[r] = {row.enable, row.deviceId, row.function, row.address, row.count};
    }
    return config_encoders::encodeBridgeTable(t);
}

QString missingField(const NodeSettings& s) {
    // Fields are checked in this order and the first absent one is named, such as "node.class".
    // Empty text means every field is present.
    const std::pair<bool, const char*> fields[] = {{bool(s.appTxDutyCycle), "appTxDutyCycle"},
                                                   {bool(s.classCode), "class"},
                                                   {bool(s.category), "category"},
                                                   {bool(s.otaa), "otaa"},
                                                   {bool(s.adr), "adr"},
                                                   {bool(s.appPort), "appPort"},
                                                   {bool(s.txConfirm), "txConfirm"}};
    for (const auto& [present, name] : fields) {
        if (!present)
            return QStringLiteral("node.") + QLatin1String(name);
    }
    return {};
}

QString missingField(const BridgeSettings& s) {
    // kUnnamed counts as absent for baud and stop bits, so a value that has no name must be
    // replaced. Data bits and parity are only checked for presence.
    const auto named = [](const std::optional<int>& value) {
        return value && *value != BridgeSettings::kUnnamed;
    };
    const std::pair<bool, const char*> line[] = {{named(s.baud), "baud"},
                                                 {bool(s.dataBits), "dataBits"},
                                                 {bool(s.parity), "parity"},
                                                 {named(s.stopBits), "stopBits"}};
    for (const auto& [present, name] : line) {
        if (!present)
            return QStringLiteral("bridge.") + QLatin1String(name);
    }
    // Rows are checked after the line settings, and in order. Index 2, the third row, lacking its
    // count gives "bridge.rows[2].count".
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
        const BridgeRowSettings& row = s.rows[r];
        const std::pair<bool, const char*> fields[] = {{bool(row.enable), "enabled"},
                                                       {bool(row.deviceId), "id"},
                                                       {bool(row.function), "function"},
                                                       {bool(row.address), "address"},
                                                       {bool(row.count), "count"}};
        for (const auto& [present, name] : fields) {
            if (!present)
                return QStringLiteral("bridge.rows[%1].%2").arg(r).arg(QLatin1String(name));
        }
    }
    return {};
}

bool isEmpty(const NodeSettings& s) {
    return !s.appTxDutyCycle && !s.classCode && !s.category && !s.otaa && !s.adr && !s.appPort &&
           !s.txConfirm;
}

bool isEmpty(const BridgeSettings& s) {
    // Here kUnnamed counts as set, unlike in missingField.
    if (s.baud || s.dataBits || s.parity || s.stopBits)
        return false;
    for (const BridgeRowSettings& row : s.rows) {
        if (row.enable || row.deviceId || row.function || row.address || row.count)
            return false;
    }
    return true;
}

// `base` is taken by value, so the caller's copy is untouched and the merged result is returned.
NodeSettings overlaid(NodeSettings base, const NodeSettings& changes) {
    take(base.appTxDutyCycle, changes.appTxDutyCycle);
    take(base.classCode, changes.classCode);
    take(base.category, changes.category);
    take(base.otaa, changes.otaa);
    take(base.adr, changes.adr);
    take(base.appPort, changes.appPort);
    take(base.txConfirm, changes.txConfirm);
    return base;
}

BridgeSettings overlaid(BridgeSettings base, const BridgeSettings& changes) {
    take(base.baud, changes.baud);
    take(base.dataBits, changes.dataBits);
    take(base.parity, changes.parity);
    take(base.stopBits, changes.stopBits);
    // Rows merge field by field, so a change set may set only one row's count.
    for (std::size_t r = 0; r < base.rows.size(); ++r) {
        BridgeRowSettings& row = base.rows[r];
        const BridgeRowSettings& change = changes.rows[r];
        take(row.enable, change.enable);
        take(row.deviceId, change.deviceId);
        take(row.function, change.function);
        take(row.address, change.address);
        take(row.count, change.count);
    }
    return base;
}

} // namespace settings_blocks
