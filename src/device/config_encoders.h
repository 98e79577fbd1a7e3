#pragma once

#include "device/config_decoders.h"

#include <QByteArray>

// The payloads of the node parameters and bridge table writes: the inverse of config_decoders.
// A field left empty goes out as 0.
namespace config_encoders {

// Ten bytes: the period most significant byte first, class, category, OTAA, ADR, appPort,
// confirmed transmission.
QByteArray encodeNodeParameters(const config_decoders::NodeParameters& parameters);

// Thirty bytes: baud code, format byte, then four rows of enable, device ID, function, address
// and length or data, each word most significant byte first.
QByteArray encodeBridgeTable(const config_decoders::BridgeTable& table);

} // namespace config_encoders
