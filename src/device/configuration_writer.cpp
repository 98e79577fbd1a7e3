#include "device/configuration_writer.h"

#include "device/config_requests.h"
#include "device/configuration_json.h"
#include "device/settings_blocks.h"

#include <QJsonObject>

ConfigurationWriter::ConfigurationWriter(BlockingLink& link, quint8 deviceId)
    : link_(link), deviceId_(deviceId), reader_(link, deviceId) {}

ConfigurationWriter::Result ConfigurationWriter::write(const DeviceConfiguration& wanted) {
    if (!plan(wanted))
        return failure_ ? Result::Failed : Result::Refused;
    for (const Planned& p : planned_) {
        const Exchange exchange =
            link_.transact(config_requests::writeRequest(deviceId_, *p.block, p.payload));
        if (!exchange.answered()) {
            failure_ = exchange;
            return Result::Failed;
        }
        written_.append(p.field);
    }
    for (const Planned& p : planned_) {
        const auto readBack = reader_.block(*p.block);
        if (!readBack) {
            failure_ = reader_.failure();
            return Result::Failed;
        }
        compare(p, *readBack);
    }
    return differences_.isEmpty() ? Result::Done : Result::Differs;
}

bool ConfigurationWriter::plan(const DeviceConfiguration& wanted) {
    for (std::size_t i = 0; i < wanted.credentials.size(); ++i) {
        if (const auto& value = wanted.credentials[i]) {
            const ConfigBlock& block = config_blocks::kCredentials[i];
            planned_.append(
                {&block, QStringLiteral("lorawan.") + QLatin1String(block.name), *value});
        }
    }
    if (!settings_blocks::isEmpty(wanted.node)) {
        const auto payload = completedNode(wanted.node);
        if (!payload)
            return false;
        planned_.append({&config_blocks::kNodeParameters, QStringLiteral("node"), *payload});
    }
    if (!settings_blocks::isEmpty(wanted.bridge)) {
        const auto payload = completedBridge(wanted.bridge);
        if (!payload)
            return false;
        planned_.append({&config_blocks::kBridgeTable, QStringLiteral("bridge"), *payload});
    }
    return true;
}

std::optional<QByteArray> ConfigurationWriter::completedNode(const NodeSettings& wanted) {
    NodeSettings whole = wanted;
    if (!settings_blocks::missingField(whole).isEmpty()) {
        const auto held = reader_.block(config_blocks::kNodeParameters);
        if (!held) {
            failure_ = reader_.failure();
            return std::nullopt;
        }
        whole = settings_blocks::overlaid(settings_blocks::nodeSettings(*held), wanted);
    }
    return settings_blocks::nodeBlock(whole);
}

std::optional<QByteArray> ConfigurationWriter::completedBridge(const BridgeSettings& wanted) {
    BridgeSettings whole = wanted;
    if (!settings_blocks::missingField(whole).isEmpty()) {
        const auto held = reader_.block(config_blocks::kBridgeTable);
        if (!held) {
            failure_ = reader_.failure();
            return std::nullopt;
        }
        whole = settings_blocks::overlaid(settings_blocks::bridgeSettings(*held), wanted);
    }
    // The device may hold a baud rate or stop bits code that has no name, which cannot be kept.
    if (const QString missing = settings_blocks::missingField(whole); !missing.isEmpty()) {
        refusal_ = QStringLiteral("%1 is left out, and what the device holds there names no "
                                  "setting that could be kept; give it")
                       .arg(missing);
        return std::nullopt;
    }
    return settings_blocks::bridgeBlock(whole);
}

void ConfigurationWriter::compare(const Planned& planned, const QByteArray& readBack) {
    if (readBack == planned.payload)
        return;
    using configuration_json::Keys;
    DeviceConfiguration expected;
    DeviceConfiguration actual;
    if (planned.block == &config_blocks::kNodeParameters) {
        expected.node = settings_blocks::nodeSettings(planned.payload);
        actual.node = settings_blocks::nodeSettings(readBack);
    } else if (planned.block == &config_blocks::kBridgeTable) {
        expected.bridge = settings_blocks::bridgeSettings(planned.payload);
        actual.bridge = settings_blocks::bridgeSettings(readBack);
    } else {
        const auto i = std::size_t(planned.block - config_blocks::kCredentials.data());
        expected.credentials[i] = planned.payload;
        actual.credentials[i] = readBack;
    }
    auto found = jsonDifferences(configuration_json::toJson(expected, Keys::Shown),
                                 configuration_json::toJson(actual, Keys::Shown), {});
    // Bytes that differ where the fields read the same (bits of the format byte that no list
    // shows) still differ.
    if (found.isEmpty())
        found.append({planned.field, QString::fromLatin1(planned.payload.toHex().toUpper()),
                      QString::fromLatin1(readBack.toHex().toUpper())});
    differences_ += found;
}
