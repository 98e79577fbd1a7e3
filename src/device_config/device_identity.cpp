/*
 * Three buttons act on the device itself. Two read the version (register 0002) and the status
 * (register 0003). The third writes the typed status back to register 0003 once it has been
 * checked as at most four hex digits, and it asks for the automatic test to stop first.
 */
#include "device_config/device_identity.h"

#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "replies/request_codes.h"
#include "serial/transmitter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

DeviceIdentity::DeviceIdentity(const DeviceIdentityControls& controls, Transmitter& tx,
                               QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx) {
    connect(ui_.Command54, &QPushButton::clicked, this, &DeviceIdentity::Command54_Click);
    connect(ui_.Command56, &QPushButton::clicked, this, &DeviceIdentity::Command56_Click);
    connect(ui_.Command57, &QPushButton::clicked, this, &DeviceIdentity::Command57_Click);
}

void DeviceIdentity::Command54_Click() {
    if (const auto id = tx_.requestDeviceId())
        tx_.sendRead(*id, QStringLiteral("0002"), request_code::kGetVersion);
}

void DeviceIdentity::Command56_Click() {
    if (const auto id = tx_.requestDeviceId())
        tx_.sendRead(*id, QStringLiteral("0003"), request_code::kReadStatus);
}

void DeviceIdentity::Command57_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const QString typed = ui_.Text4->text();
    // The register holds one 16-bit word, so more than four digits cannot be sent.
    if (!hex_text::isHexDigits(typed) || typed.size() > 4) {
        ui_.statusBar->showMessage(
            QStringLiteral("Status \"%1\" refused: enter 1 to 4 hex digits; nothing was sent")
                .arg(typed));
        return;
    }
    emit automaticTestStopRequested();
    tx_.sendWrite(*id, modbus::kWriteRegister, QStringLiteral("0003"), statusRegisterText(typed));
}

// Pads short entries to a full word by putting the typed value in the high byte. For example, "5"
// becomes "0500" and "A1" becomes "A100". Three or four digits go out as typed.
QString statusRegisterText(const QString& typed) {
    if (typed.size() == 1)
        return u'0' + typed + QStringLiteral("00");
    if (typed.size() == 2)
        return typed + QStringLiteral("00");
    return typed;
}
