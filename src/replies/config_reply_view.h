#pragma once

#include "device/config_decoders.h"

struct Controls;

// Puts decoded configuration replies into the window. A value that a list or check box does not
// have leaves that control as it was.
void showNodeParameters(Controls& ui, const config_decoders::NodeParameters& parameters);
void showBridgeTable(Controls& ui, const config_decoders::BridgeTable& table);
