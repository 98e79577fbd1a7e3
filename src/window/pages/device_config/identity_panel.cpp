/*
 * Handles the device's identity and status register. "Get" reads the version register and shows
 * its model name. "Read Status" reads the status register and shows its text. Both fill their box
 * through showRead, which also clears the box's unread mark. "Write Status" checks the typed text
 * for one to four hex digits before anything is sent. It widens that text with statusRegisterText
 * and writes it as one register: digits 1–2 form the high byte and digits 3–4 the low byte.
 */
#include "window/pages/device_config/identity_panel.h"

#include "device/config_blocks.h"
#include "device/config_decoders.h"
#include "device/device_requests.h"
#include "frame/hex_text.h"
#include "window/connection/transmitter.h"
#include "window/pages/widgets/unread_mark.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

// The text and the cleared unread mark go together, so a box is unmarked only when an answer
// actually filled it.
void showRead(QLineEdit* box, const QString& text) {
    box->setText(text);
    unread_mark::set(box, false);
}

} // namespace

IdentityPanel::IdentityPanel(const IdentityPanelControls& controls, Transmitter& tx,
                             QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx) {
    connect(ui_.Command54, &QPushButton::clicked, this, &IdentityPanel::Command54_Click);
    connect(ui_.Command56, &QPushButton::clicked, this, &IdentityPanel::Command56_Click);
    connect(ui_.Command57, &QPushButton::clicked, this, &IdentityPanel::Command57_Click);
}

void IdentityPanel::Command54_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const auto show = [this](const Exchange& exchange) {
        // The model name is shown only when the register was answered. Otherwise the box keeps its
        // old text and its mark.
        if (const auto version = answeredRegister(exchange))
            showRead(ui_.Text54, config_decoders::modelName(*version));
    };
    tx_.send(device_requests::read(*id, config_blocks::kVersionRegister), show, show);
}

void IdentityPanel::Command56_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const auto show = [this](const Exchange& exchange) {
        if (const auto status = answeredRegister(exchange))
            showRead(ui_.Text3, config_decoders::statusText(*status));
    };
    tx_.send(device_requests::read(*id, config_blocks::kStatusRegister), show, show);
}

void IdentityPanel::Command57_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const QString typed = ui_.Text4->text();
    // Five or more digits are refused rather than cut. sliceByte reads only positions 1–4, so a
    // longer text would go out silently truncated.
    if (!hex_text::isHexDigits(typed) || typed.size() > 4) {
        ui_.statusBar->showMessage(
            QStringLiteral("Status \"%1\" refused: enter 1 to 4 hex digits; nothing was sent")
                .arg(typed));
        return;
    }
    // Emitted only once the typed status has passed the check above.
    emit automaticTestStopRequested();
    // Three digits go as the frame's two slices of them ("123" sends 12 03).
    const QString value = statusRegisterText(typed);
    // The widened text "0500" (typed "5") gives 0x05 << 8 | 0x00 = 0x0500.
    tx_.send(device_requests::write(
        *id, config_blocks::kStatusRegister,
        quint16(hex_text::sliceByte(value, 1) << 8 | hex_text::sliceByte(value, 3))));
}

QString statusRegisterText(const QString& typed) {
    // One digit is padded in front to fill the high byte, then "00" fills the low byte. "5"
    // becomes "0500".
    if (typed.size() == 1)
        return u'0' + typed + QStringLiteral("00");
    if (typed.size() == 2)
        return typed + QStringLiteral("00");
    // Three or four digits pass unchanged; the slicing in Command57_Click decides how three digits
    // split.
    return typed;
}
