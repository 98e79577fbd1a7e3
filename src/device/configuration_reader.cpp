/*
 * Reads the device's identity and configuration blocks as chains of callbacks. Each read sends one
 * request through link_ and, in its whenFinished handler, either hands the decoded value to `then`
 * or records the exchange in failure_ and hands on std::nullopt. everything() runs identity(),
 * then credentialsFrom() over the six credentials by index, then settingsOf() for the node
 * parameters and the bridge table. The DeviceConfiguration being built moves from callback to
 * callback by value, so a full read is ten requests in a row.
 */
#include "device/configuration_reader.h"

#include "device/config_decoders.h"
#include "device/device_requests.h"
#include "device/settings_blocks.h"

void ConfigurationReader::registerValue(quint16 address, Then<quint16> then) {
    whenFinished(link_.ask(device_requests::read(deviceId_, address)), this,
                 [this, then](Exchange exchange) {
                     constexpr qsizetype kRegisterReplyBytes = 7; // ID 03 02 high low CRC
                     // A reply shorter than seven bytes cannot hold the value bytes at 3 and 4
                     // that are read below, so its outcome is set to Garbled ahead of the
                     // answered() check.
                     if (exchange.answered() && exchange.reply.size() < kRegisterReplyBytes)
                         exchange.outcome = DeviceSession::Outcome::Garbled;
                     if (!exchange.answered()) {
                         failure_ = exchange;
                         return then(std::nullopt);
                     }
                     const QByteArray& reply = exchange.reply;
                     // The value is big-endian in bytes 3 and 4: a reply 01 03 02 12 34 plus CRC
                     // gives 0x1234.
                     then(quint16(quint8(reply[3]) << 8 | quint8(reply[4])));
                 });
}

void ConfigurationReader::identity(Then<DeviceIdentity> then) {
    // The status register is asked for only after the version has come, so a failed version read
    // sends nothing more.
    registerValue(config_blocks::kVersionRegister, [this, then](std::optional<quint16> version) {
        if (!version)
            return then(std::nullopt);
        registerValue(config_blocks::kStatusRegister,
                      [this, then, version](std::optional<quint16> status) {
                          if (!status)
                              return then(std::nullopt);
                          then(DeviceIdentity{deviceId_, *version, *status});
                      });
    });
}

void ConfigurationReader::block(const ConfigBlock& block, Then<QByteArray> then) {
    const qsizetype length = block.length;
    whenFinished(link_.ask(device_requests::read(deviceId_, block.address)), this,
                 [this, then, length](Exchange exchange) {
                     if (!exchange.answered()) {
                         failure_ = exchange;
                         return then(std::nullopt);
                     }
                     const QByteArrayView data = config_decoders::nodeData(exchange.reply);
                     // The decoded data must hold at least the block's length; a shorter reply is
                     // treated as garbled and recorded like a failed exchange.
                     if (data.size() < length) {
                         exchange.outcome = DeviceSession::Outcome::Garbled;
                         failure_ = exchange;
                         return then(std::nullopt);
                     }
                     // Only the block's own bytes are kept: with a length of 8 and 10 bytes of
                     // data, the last 2 are dropped.
                     then(data.first(length).toByteArray());
                 });
}

void ConfigurationReader::everything(Then<DeviceConfiguration> then) {
    identity([this, then](std::optional<DeviceIdentity> identity) {
        if (!identity)
            return then(std::nullopt);
        DeviceConfiguration configuration;
        configuration.identity = identity;
        credentialsFrom(0, configuration, then);
    });
}

void ConfigurationReader::credentialsFrom(std::size_t index, DeviceConfiguration configuration,
                                          Then<DeviceConfiguration> then) {
    // The index reaching the array's size (6) ends the credentials and moves on to the settings
    // blocks.
    if (index == configuration.credentials.size())
        return settingsOf(std::move(configuration), then);
    block(config_blocks::kCredentials[index],
          [this, index, configuration, then](std::optional<QByteArray> value) mutable {
              if (!value)
                  return then(std::nullopt);
              configuration.credentials[index] = value;
              credentialsFrom(index + 1, std::move(configuration), then);
          });
}

void ConfigurationReader::settingsOf(DeviceConfiguration configuration,
                                     Then<DeviceConfiguration> then) {
    block(config_blocks::kNodeParameters,
          [this, configuration, then](std::optional<QByteArray> node) mutable {
              if (!node)
                  return then(std::nullopt);
              configuration.node = settings_blocks::nodeSettings(*node);
              block(config_blocks::kBridgeTable,
                    [configuration, then](std::optional<QByteArray> bridge) mutable {
                        if (!bridge)
                            return then(std::nullopt);
                        configuration.bridge = settings_blocks::bridgeSettings(*bridge);
                        then(std::move(configuration));
                    });
          });
}
