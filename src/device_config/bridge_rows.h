#pragma once

#include "main_window/controls.h"

#include <array>

// The controls of one command row of the node's bridge table.
struct BridgeRowControls {
    QCheckBox* enable;
    QLineEdit* deviceId;
    QLineEdit* function;
    QLineEdit* address;
    QLineEdit* lengthOrData;
};

// Rows "Command1" to "Command4", in the order the table is sent and received.
inline std::array<BridgeRowControls, 4> bridgeRows(const Controls& ui) {
    return {{{ui.Check4, ui.Text30, ui.Text31, ui.Text32, ui.Text33},
             {ui.Check5, ui.Text37, ui.Text36, ui.Text35, ui.Text34},
             {ui.Check6, ui.Text41, ui.Text40, ui.Text39, ui.Text38},
             {ui.Check7, ui.Text45, ui.Text44, ui.Text43, ui.Text42}}};
}
