#pragma once

#include "device/blocking_link.h"
#include "device/config_blocks.h"
#include "device/device_configuration.h"

#include <optional>

// Reads the device's identity and settings over a link, one request at a time. A read stops at
// the first request that fails; failure() then says which and how.
class ConfigurationReader {
public:
    ConfigurationReader(BlockingLink& link, quint8 deviceId) : link_(link), deviceId_(deviceId) {}

    std::optional<DeviceIdentity> identity();
    // The block's bytes; a reply that carries fewer fails as garbled.
    std::optional<QByteArray> block(const ConfigBlock& block);
    // The identity, the six credentials, the node parameters and the bridge table.
    std::optional<DeviceConfiguration> everything();

    const std::optional<Exchange>& failure() const { return failure_; }

private:
    std::optional<quint16> registerValue(quint16 address);

    BlockingLink& link_;
    quint8 deviceId_;
    std::optional<Exchange> failure_;
};
