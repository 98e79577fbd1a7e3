#pragma once

#include "device/registers.h"

#include <QtGlobal>
#include <array>

// A block of the node's settings: a function-03 read of its one register answers with the whole
// block, and a long write stores it.
using ConfigBlock = registers::Register;

namespace config_blocks {

inline constexpr quint16 kVersionRegister = registers::the<registers::Version>().address;
inline constexpr quint16 kStatusRegister = registers::the<registers::Status>().address;

// The LoRaWAN credentials, in the order the device's pages list them.
inline constexpr std::array<ConfigBlock, 6> kCredentials =
    registers::copies<registers::Credential>();

inline constexpr const ConfigBlock& kNodeParameters = registers::the<registers::NodeParameters>();
inline constexpr const ConfigBlock& kBridgeTable = registers::the<registers::BridgeTable>();

} // namespace config_blocks
