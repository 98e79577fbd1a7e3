#pragma once

#include "window/pages/device_config/bridge_rows.h"

#include <QObject>
#include <array>

class ConfigReplyView;
class QComboBox;
class QPushButton;
class QStatusBar;
class Transmitter;

// The bridge table's controls: its port settings and its four command rows.
struct BridgeTableControls {
    QStatusBar* statusBar = nullptr;
    QComboBox* Combo11 = nullptr; // baud rate
    QComboBox* Combo13 = nullptr; // data bits
    QComboBox* Combo14 = nullptr; // parity
    QComboBox* Combo15 = nullptr; // stop bits
    std::array<BridgeRowControls, 4> rows{};
    QPushButton* Command35 = nullptr;
    QPushButton* Command36 = nullptr;
};

// The node's bridge table: the settings of its own RS-485 port and four Modbus commands that it
// polls there, read and written as one block.
class BridgeTable : public QObject {
    Q_OBJECT
public:
    BridgeTable(const BridgeTableControls& controls, Transmitter& tx, ConfigReplyView& view,
                QObject* parent = nullptr);

    void Command35_Click(); // "Read"
    void Command36_Click(); // "Write"

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();

private:
    BridgeTableControls ui_;
    Transmitter& tx_;
    ConfigReplyView& view_;
};
