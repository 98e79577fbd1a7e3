#pragma once

#include "device/config_blocks.h"
#include "device/device_configuration.h"
#include "link/device_link.h"

#include <QObject>
#include <functional>
#include <optional>

// Reads the device's identity and settings over a link, one request after another, each sent
// when the reply before it has come. A read stops at the first request that fails; failure()
// then says which and how, and the result handed on is empty. Nothing is handed on once the
// reader is gone.
class ConfigurationReader : public QObject {
    Q_OBJECT
public:
    template <typename T> using Then = std::function<void(std::optional<T>)>;

    ConfigurationReader(DeviceLink& link, quint8 deviceId, QObject* parent = nullptr)
        : QObject(parent), link_(link), deviceId_(deviceId) {}

    void identity(Then<DeviceIdentity> then);
    // The block's bytes; a reply that carries fewer fails as garbled.
    void block(const ConfigBlock& block, Then<QByteArray> then);
    // The identity, the six credentials, the node parameters and the bridge table.
    void everything(Then<DeviceConfiguration> then);

    const std::optional<Exchange>& failure() const { return failure_; }

private:
    void registerValue(quint16 address, Then<quint16> then);
    void credentialsFrom(std::size_t index, DeviceConfiguration configuration,
                         Then<DeviceConfiguration> then);
    void settingsOf(DeviceConfiguration configuration, Then<DeviceConfiguration> then);

    DeviceLink& link_;
    quint8 deviceId_;
    std::optional<Exchange> failure_;
};
