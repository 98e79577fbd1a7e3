#pragma once

#include "device/device_configuration.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The node parameters and bridge table as settings, and back as the bytes their blocks hold.
namespace settings_blocks {

NodeSettings nodeSettings(QByteArrayView block);
// Complete settings only (missingField() empty); a field left empty goes out as 0.
QByteArray nodeBlock(const NodeSettings& settings);

// The format byte is read as the window reads it into its lists, so a stop-bits code that the
// window cannot show is kept as BridgeSettings::kUnnamed, as is a baud code it lacks.
BridgeSettings bridgeSettings(QByteArrayView block);
// Complete settings with named line settings only; anything else goes out as 0.
QByteArray bridgeBlock(const BridgeSettings& settings);

// The first field that the settings lack or hold unnamed, as the JSON names it ("node.class",
// "bridge.rows[2].address"), or an empty text when they are complete.
QString missingField(const NodeSettings& settings);
QString missingField(const BridgeSettings& settings);

bool isEmpty(const NodeSettings& settings);
bool isEmpty(const BridgeSettings& settings);

// `base` with every field that `changes` holds taken from there.
NodeSettings overlaid(NodeSettings base, const NodeSettings& changes);
BridgeSettings overlaid(BridgeSettings base, const BridgeSettings& changes);

} // namespace settings_blocks
