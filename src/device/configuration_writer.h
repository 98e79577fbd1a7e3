#pragma once

#include "device/configuration_reader.h"
#include "device/device_configuration.h"
#include "device/json_differences.h"
#include "link/device_link.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Writes the settings that a configuration holds, then reads each back and compares. The node
// parameters and the bridge table are written whole: when the configuration holds only some of
// their fields, the others are first read from the device so that they stay as they are. Each
// request goes out when the reply before it has come; the result is handed on at the end.
class ConfigurationWriter : public QObject {
    Q_OBJECT
public:
    enum class Result {
        Done,    // everything written reads back the same
        Refused, // a block could not be made whole; nothing was written (refusal())
        Failed,  // a request failed (failure()); what was written before it stays written
        Differs, // something read back differs from what was written (differences())
    };
    using Then = std::function<void(Result)>;

    ConfigurationWriter(DeviceLink& link, quint8 deviceId, QObject* parent = nullptr);

    void write(const DeviceConfiguration& wanted, Then then);

    // The fields written, as the JSON names them: "lorawan.devEui", "node", "bridge".
    QStringList written() const { return written_; }
    // Of those, the ones read back the same: what the device now holds as it was asked to, also
    // when another field differs.
    QStringList verified() const { return verified_; }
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

    void planCredentials(const DeviceConfiguration& wanted);
    void planNode(const DeviceConfiguration& wanted, Then then);
    void planBridge(const BridgeSettings& wanted, Then then);
    bool planWholeBridge(const BridgeSettings& whole);
    void writeFrom(qsizetype index, Then then);
    void readBackFrom(qsizetype index, Then then);
    void fail(Then then);
    void compare(const Planned& planned, const QByteArray& readBack);

    DeviceLink& link_;
    quint8 deviceId_;
    ConfigurationReader reader_;
    QList<Planned> planned_;
    QStringList written_;
    QStringList verified_;
    QString refusal_;
    std::optional<Exchange> failure_;
    QList<JsonDifference> differences_;
};
