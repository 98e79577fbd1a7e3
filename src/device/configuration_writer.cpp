/*
 * Writes a DeviceConfiguration to the device in three phases that share planned_: planning,
 * writing, then reading back. write() plans the credentials at once, then planNode() and
 * planBridge() add the node and bridge blocks, reading the held block through reader_ first when
 * some of its fields are not given. writeFrom() sends the planned blocks in order and fills
 * written_; readBackFrom() reads each one back and compare() sorts it into verified_ or
 * differences_. A failure or refusal at any step hands its Result to `then` and ends the chain.
 */
#include "device/configuration_writer.h"

#include "device/configuration_json.h"
#include "device/device_requests.h"
#include "device/settings_blocks.h"

#include <QJsonObject>

ConfigurationWriter::ConfigurationWriter(DeviceLink& link, quint8 deviceId, QObject* parent)
    : QObject(parent), link_(link), deviceId_(deviceId), reader_(link, deviceId, this) {}

void ConfigurationWriter::write(const DeviceConfiguration& wanted, Then then) {
    // Credentials are planned first, so planned_ holds them ahead of the node and bridge blocks,
    // and they are written in that order.
    planCredentials(wanted);
    planNode(wanted, then);
}

void ConfigurationWriter::planCredentials(const DeviceConfiguration& wanted) {
    for (std::size_t i = 0; i < wanted.credentials.size(); ++i) {
        if (const auto& value = wanted.credentials[i]) {
            const ConfigBlock& block = config_blocks::kCredentials[i];
            planned_.append(
                {&block, QStringLiteral("lorawan.") + QLatin1String(block.name), *value});
        }
    }
}

void ConfigurationWriter::planNode(const DeviceConfiguration& wanted, Then then) {
    const NodeSettings& node = wanted.node;
    // The bridge settings are copied into the lambda because it may run later, from a read's
    // reply, when `wanted` is no longer there.
    const auto planWhole = [this, bridge = wanted.bridge, then](const NodeSettings& whole) {
        planned_.append({&config_blocks::kNodeParameters, QStringLiteral("node"),
                         settings_blocks::nodeBlock(whole)});
        planBridge(bridge, then);
    };
    // No node field given means the node block is neither read nor written.
    if (settings_blocks::isEmpty(node))
        return planBridge(wanted.bridge, then);
    // With every field given there is nothing to keep from the device, so the block is planned
    // without reading it.
    if (settings_blocks::missingField(node).isEmpty())
        return planWhole(node);
    reader_.block(config_blocks::kNodeParameters, [this, node, planWhole,
                                                   then](std::optional<QByteArray> held) {
        // A failed read of the held block ends the write before any request that changes the
        // device has gone out.
        if (!held)
            return fail(then);
        planWhole(settings_blocks::overlaid(settings_blocks::nodeSettings(*held), node));
    });
}

void ConfigurationWriter::planBridge(const BridgeSettings& wanted, Then then) {
    if (settings_blocks::isEmpty(wanted))
        return writeFrom(0, then);
    // All fields given cannot leave a missing field for planWholeBridge to refuse, so its result
    // is not checked here.
    if (settings_blocks::missingField(wanted).isEmpty()) {
        planWholeBridge(wanted);
        return writeFrom(0, then);
    }
    reader_.block(config_blocks::kBridgeTable,
                  [this, wanted, then](std::optional<QByteArray> held) {
                      if (!held)
                          return fail(then);
                      const BridgeSettings whole =
                          settings_blocks::overlaid(settings_blocks::bridgeSettings(*held), wanted);
                      // The overlay can still leave a field unset when the device holds a code
                      // that names no setting; then the write is refused and nothing has been
                      // sent.
                      if (!planWholeBridge(whole))
                          return then(Result::Refused);
                      writeFrom(0, then);
                  });
}

bool ConfigurationWriter::planWholeBridge(const BridgeSettings& whole) {
    // The device may hold a baud rate or stop bits code that has no name, which cannot be kept.
    if (const QString missing = settings_blocks::missingField(whole); !missing.isEmpty()) {
        refusal_ = QStringLiteral("%1 is left out, and what the device holds there names no "
                                  "setting that could be kept; give it")
                       .arg(missing);
        // Returning false leaves planned_ without a bridge entry.
        return false;
    }
    planned_.append({&config_blocks::kBridgeTable, QStringLiteral("bridge"),
                     settings_blocks::bridgeBlock(whole)});
    return true;
}

void ConfigurationWriter::writeFrom(qsizetype index, Then then) {
    // Reading back starts only once every planned block has been written.
    if (index == planned_.size())
        return readBackFrom(0, then);
    const Planned& p = planned_[index];
    whenFinished(link_.ask(device_requests::writeBlock(deviceId_, *p.block, p.payload)), this,
                 [this, index, then](const Exchange& exchange) {
                     // The first failed write stops the chain; blocks written before it stay in
                     // written_ and on the device.
                     if (!exchange.answered()) {
                         failure_ = exchange;
                         return then(Result::Failed);
                     }
                     written_.append(planned_[index].field);
                     writeFrom(index + 1, then);
                 });
}

void ConfigurationWriter::readBackFrom(qsizetype index, Then then) {
    // Done needs every block to read back byte for byte, or to decode to the same shown fields,
    // since compare() adds to differences_ only then.
    if (index == planned_.size())
        return then(differences_.isEmpty() ? Result::Done : Result::Differs);
    reader_.block(*planned_[index].block, [this, index, then](std::optional<QByteArray> readBack) {
        if (!readBack)
            return fail(then);
        compare(planned_[index], *readBack);
        readBackFrom(index + 1, then);
    });
}

void ConfigurationWriter::fail(Then then) {
    // The failed read happened inside reader_, so its exchange is copied from there.
    failure_ = reader_.failure();
    then(Result::Failed);
}

void ConfigurationWriter::compare(const Planned& planned, const QByteArray& readBack) {
    if (readBack == planned.payload) {
        verified_.append(planned.field);
        return;
    }
    using configuration_json::Keys;
    // Each side is decoded into an otherwise empty configuration, so the JSON compared holds only
    // this block's fields.
    DeviceConfiguration expected;
    DeviceConfiguration actual;
    if (planned.block == &config_blocks::kNodeParameters) {
        expected.node = settings_blocks::nodeSettings(planned.payload);
        actual.node = settings_blocks::nodeSettings(readBack);
    } else if (planned.block == &config_blocks::kBridgeTable) {
        expected.bridge = settings_blocks::bridgeSettings(planned.payload);
        actual.bridge = settings_blocks::bridgeSettings(readBack);
    } else {
        // Every other block is one of kCredentials, taken by address in planCredentials(), so its
        // offset into that array is the credential's index.
        const auto i = std::size_t(planned.block - config_blocks::kCredentials.data());
        expected.credentials[i] = planned.payload;
        actual.credentials[i] = readBack;
    }
    // An empty path names the top-level members without a leading dot, as "node.appPort".
    auto found = jsonDifferences(configuration_json::toJson(expected, Keys::Shown),
                                 configuration_json::toJson(actual, Keys::Shown), {});
    // Bytes that differ where the fields read the same (bits of the format byte that no list
    // shows) still differ.
    if (found.isEmpty())
        found.append({planned.field, QString::fromLatin1(planned.payload.toHex().toUpper()),
                      QString::fromLatin1(readBack.toHex().toUpper())});
    differences_ += found;
}
