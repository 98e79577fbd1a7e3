#pragma once

class QCheckBox;
class QLineEdit;

// The controls of one command row of the node's bridge table.
struct BridgeRowControls {
    QCheckBox* enable;
    QLineEdit* deviceId;
    QLineEdit* function;
    QLineEdit* address;
    QLineEdit* lengthOrData;
};
