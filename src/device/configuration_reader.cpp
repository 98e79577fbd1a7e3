#include "device/configuration_reader.h"

#include "device/config_decoders.h"
#include "device/config_requests.h"
#include "device/settings_blocks.h"

std::optional<quint16> ConfigurationReader::registerValue(quint16 address) {
    constexpr qsizetype kRegisterReplyBytes = 7; // ID 03 02 high low CRC
    Exchange exchange = link_.transact(config_requests::readRequest(deviceId_, address));
    if (exchange.answered() && exchange.reply.size() < kRegisterReplyBytes)
        exchange.outcome = DeviceSession::Outcome::Garbled;
    if (!exchange.answered()) {
        failure_ = exchange;
        return std::nullopt;
    }
    const QByteArray& reply = exchange.reply;
    return quint16(quint8(reply[3]) << 8 | quint8(reply[4]));
}

std::optional<DeviceIdentity> ConfigurationReader::identity() {
    const auto version = registerValue(config_blocks::kVersionRegister);
    if (!version)
        return std::nullopt;
    const auto status = registerValue(config_blocks::kStatusRegister);
    if (!status)
        return std::nullopt;
    return DeviceIdentity{deviceId_, *version, *status};
}

std::optional<QByteArray> ConfigurationReader::block(const ConfigBlock& block) {
    Exchange exchange = link_.transact(config_requests::readRequest(deviceId_, block.address));
    if (!exchange.answered()) {
        failure_ = exchange;
        return std::nullopt;
    }
    const QByteArrayView data = config_decoders::nodeData(exchange.reply);
    if (data.size() < block.length) {
        exchange.outcome = DeviceSession::Outcome::Garbled;
        failure_ = exchange;
        return std::nullopt;
    }
    return data.first(block.length).toByteArray();
}

std::optional<DeviceConfiguration> ConfigurationReader::everything() {
    DeviceConfiguration configuration;
    configuration.identity = identity();
    if (!configuration.identity)
        return std::nullopt;
    for (std::size_t i = 0; i < configuration.credentials.size(); ++i) {
        configuration.credentials[i] = block(config_blocks::kCredentials[i]);
        if (!configuration.credentials[i])
            return std::nullopt;
    }
    const auto node = block(config_blocks::kNodeParameters);
    if (!node)
        return std::nullopt;
    configuration.node = settings_blocks::nodeSettings(*node);
    const auto bridge = block(config_blocks::kBridgeTable);
    if (!bridge)
        return std::nullopt;
    configuration.bridge = settings_blocks::bridgeSettings(*bridge);
    return configuration;
}
