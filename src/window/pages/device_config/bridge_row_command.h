#pragma once

#include "device/config_decoders.h"
#include "window/pages/device_config/bridge_rows.h"

#include <QString>
#include <cstddef>
#include <variant>

// The command of bridge row `row` (0 for "Command1") whose boxes can all be sent, or the refusal
// that names the first box that cannot, ending "; nothing was sent".
std::variant<config_decoders::BridgeCommand, QString>
bridgeRowCommand(std::size_t row, const BridgeRowControls& boxes);
