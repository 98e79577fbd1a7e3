#pragma once

#include "device/blocking_link.h"
#include "device/configuration_reader.h"
#include "device/device_configuration.h"
#include "device/json_differences.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Writes the settings that a configuration holds, then reads each back and compares. The node
// parameters and the bridge table are written whole: when the configuration holds only some of
// their fields, the others are first read from the device so that they stay as they are.
class ConfigurationWriter {
public:
    enum class Result {
        Done,    // everything written reads back the same
        Refused, // a block could not be made whole; nothing was written (refusal())
        Failed,  // a request failed (failure()); what was written before it stays written
        Differs, // something read back differs from what was written (differences())
    };

    ConfigurationWriter(BlockingLink& link, quint8 deviceId);

    Result write(const DeviceConfiguration& wanted);

    // The fields written, as the JSON names them: "lorawan.devEui", "node", "bridge".
    QStringList written() const { return written_; }
    QString refusal() const { return refusal_; }
    const std::optional<Exchange>& failure() const { return failure_; }
    // Expected is what was written, actual what was read back.
    QList<JsonDifference> differences() const { return differences_; }

private:
    struct Planned {
        const ConfigBlock* block;
        QString field;
        QByteArray payload;
    };

    bool plan(const DeviceConfiguration& wanted);
    std::optional<QByteArray> completedNode(const NodeSettings& wanted);
    std::optional<QByteArray> completedBridge(const BridgeSettings& wanted);
    void compare(const Planned& planned, const QByteArray& readBack);

    BlockingLink& link_;
    quint8 deviceId_;
    ConfigurationReader reader_;
    QList<Planned> planned_;
    QStringList written_;
    QString refusal_;
    std::optional<Exchange> failure_;
    QList<JsonDifference> differences_;
};
