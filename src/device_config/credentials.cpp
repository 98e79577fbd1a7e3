/*
 * Wires the six LoRaWAN credential rows to their read and write buttons and to their digit
 * counters, and keeps secret boxes masked or shown as the Check8 box says. A read empties the
 * row's box and hands it to EmptiedBoxes, so the old text comes back if no good reply arrives. A
 * write checks the length and the hex text, stops the automatic test, then builds a long header
 * from the row's register and count and sends the payload.
 */
#include "device_config/credentials.h"

#include "device_config/emptied_boxes.h"
#include "device_config/key_visibility.h"
#include "frame/hex_text.h"
#include "io_panel/automatic_test_stop.h"
#include "serial/transmitter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

QString addressText(const CredentialRow& row) {
    // The register as four upper-case hex digits, for example 0x208 gives "0208" and 0x240 gives
    // "0240". Reads and writes both address the row this way.
    return QStringLiteral("%1").arg(row.address, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

Credentials::Credentials(Controls& ui, Transmitter& tx, QObject* parent)
    : QObject(parent), ui_(ui), tx_(tx), emptiedBoxes_(new EmptiedBoxes(tx.session(), this)) {
    connectRow(kCredentialRows[0], ui_.Command6, ui_.Command20, &Credentials::Command6_Click,
               &Credentials::Command20_Click);
    connectRow(kCredentialRows[1], ui_.Command23, ui_.Command24, &Credentials::Command23_Click,
               &Credentials::Command24_Click);
    connectRow(kCredentialRows[2], ui_.Command25, ui_.Command26, &Credentials::Command25_Click,
               &Credentials::Command26_Click);
    connectRow(kCredentialRows[3], ui_.Command27, ui_.Command28, &Credentials::Command27_Click,
               &Credentials::Command28_Click);
    connectRow(kCredentialRows[4], ui_.Command29, ui_.Command30, &Credentials::Command29_Click,
               &Credentials::Command30_Click);
    connectRow(kCredentialRows[5], ui_.Command31, ui_.Command32, &Credentials::Command31_Click,
               &Credentials::Command32_Click);
    connect(ui_.Check8, &QCheckBox::toggled, this, [this] { applyKeyVisibility(ui_); });
    // Applied once here so the secret boxes start out matching the box's initial state. The
    // toggled connection only covers later changes.
    applyKeyVisibility(ui_);
}

void Credentials::connectRow(const CredentialRow& row, QPushButton* readButton,
                             QPushButton* writeButton, void (Credentials::*readHandler)(),
                             void (Credentials::*writeHandler)()) {
    connect(readButton, &QPushButton::clicked, this, readHandler);
    connect(writeButton, &QPushButton::clicked, this, writeHandler);
    // Text24_Change .. Text29_Change: the counter follows every change, the program's own too.
    QLabel* counter = ui_.*row.counter;
    // write() takes its digit count from this label rather than from the box, so the label must
    // track every change to the text. That includes text set by replies and by EmptiedBoxes.
    connect(ui_.*row.box, &QLineEdit::textChanged, counter,
            [counter](const QString& text) { counter->setText(QString::number(text.size())); });
}

void Credentials::read(const CredentialRow& row) {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    // The reply appends the node's value to the emptied box.
    QLineEdit* box = ui_.*row.box;
    const QString before = box->text();
    box->clear();
    // The row's register also serves as the read's request code. A ticket of 0 puts the old text
    // back at once.
    emptiedBoxes_->track(tx_.sendRead(*id, addressText(row), qint16(row.address)), box, before);
}

void Credentials::write(const CredentialRow& row) {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const QString text = (ui_.*row.box)->text();
    // The label counts every character, not only hex digits. The payload is digits / 2 bytes,
    // rounded down, so 17 characters give 8 bytes.
    const int digits = (ui_.*row.counter)->text().toInt();
    // The limit is checked in bytes but reported in digits.
    if (digits / 2 > kLongPayloadMaxBytes) {
        ui_.statusBar->showMessage(QStringLiteral("%1 refused: %2 digits; at most %3 hex digits "
                                                  "fit one write; nothing was sent")
                                       .arg(QLatin1String(row.name))
                                       .arg(digits)
                                       .arg(kLongPayloadMaxDigits));
        return;
    }
    // An empty box passes this check and goes out with a payload of zero bytes.
    if (!text.isEmpty() && !hex_text::isHexDigits(text)) {
        ui_.statusBar->showMessage(
            QStringLiteral("%1 refused: enter hex digits only (0-9, A-F); nothing was sent")
                .arg(QLatin1String(row.name)));
        return;
    }
    // The automatic test is stopped only after both checks pass, so a refused write leaves it
    // running.
    stopAutomaticTest(ui_);
    tx_.buildLongHeader(*id, addressText(row), QLatin1String(row.countText));
    fillPayloadFromHex(tx_.txLongFrame, text, digits / 2);
    // The second argument is true only for a secret row while the keys are hidden.
    tx_.SendLongFrame(digits, row.secret && !keysShown(ui_));
}
