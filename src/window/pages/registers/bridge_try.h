#pragma once

#include "window/pages/device_config/bridge_rows.h"

#include <QObject>
#include <array>
#include <cstddef>

class QPushButton;
class QStatusBar;
class RegistersPage;

// The bridge table's rows and the "Try" button beside each.
struct BridgeTryControls {
    QStatusBar* statusBar = nullptr;
    std::array<BridgeRowControls, 4> rows{};
    std::array<QPushButton*, 4> buttons{};
};

// "Try" on a bridge row: the row's command, read once from its device on the Registers page, so
// that the technician sees whether the device that the node will poll answers it.
class BridgeTry : public QObject {
    Q_OBJECT
public:
    BridgeTry(const BridgeTryControls& controls, RegistersPage& page, QObject* parent = nullptr);

    // Row 0 is "Command1".
    void tryRow(std::size_t row);

signals:
    // The Registers page is to be shown.
    void pageWanted();

private:
    BridgeTryControls ui_;
    RegistersPage& page_;
};
