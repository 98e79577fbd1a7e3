/*
 * Reads and writes the six LoRaWAN credentials, each as its own block, and keeps a digit counter
 * beside every value box. The constructor wires each row's read and write buttons through
 * connectRow, by the row's position in kCredentialRows, so every control array must follow that
 * order. A read empties the row's box and appends the node's bytes, as uppercase hex, through the
 * reply view. A write sends the box's hex only when valueRefusal accepts it; otherwise it names
 * the credential in the status bar. The key boxes are masked or shown to follow "Show keys", from
 * construction on.
 */
#include "window/pages/device_config/credentials.h"

#include "device/config_decoders.h"
#include "device/device_requests.h"
#include "frame/hex_text.h"
#include "window/connection/transmitter.h"
#include "window/pages/device_config/emptied_box_read.h"
#include "window/pages/device_config/key_visibility.h"
#include "window/views/config_reply_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <optional>

namespace {

// Why `text` cannot be written as the value of `row`, or nothing when it can. The node stores
// exactly the field's bytes: a shorter value would leave part of the field as whatever the frame
// held, and a longer one has no place in the write.
std::optional<QString> valueRefusal(const CredentialRow& row, const QString& text) {
    // Empty text skips this test and falls to the length check below. For a field of 8 bytes,
    // "12G4" is refused here, while "" gives "no hex digits; it needs exactly 16".
    if (!text.isEmpty() && !hex_text::isHexDigits(text))
        return QStringLiteral("enter exactly %1 hex digits (0-9, A-F)").arg(credentialDigits(row));
    // The length is counted in characters, which are all hex digits once the test above has
    // passed. Typing 15 digits for a 16-digit field reports "15 hex digits; it needs exactly 16".
    if (text.size() != credentialDigits(row)) {
        const QString typed = text.isEmpty() ? QStringLiteral("no") : QString::number(text.size());
        return QStringLiteral("%1 hex digits; it needs exactly %2")
            .arg(typed)
            .arg(credentialDigits(row));
    }
    return std::nullopt;
}

} // namespace

Credentials::Credentials(const CredentialControls& controls, Transmitter& tx, ConfigReplyView& view,
                         QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), view_(view) {
    // The handlers are paired with rows by position, so the Command pairs must follow
    // kCredentialRows order (devEui first, devAddr last).
    connectRow(kCredentialRows[0], &Credentials::Command6_Click, &Credentials::Command20_Click);
    connectRow(kCredentialRows[1], &Credentials::Command23_Click, &Credentials::Command24_Click);
    connectRow(kCredentialRows[2], &Credentials::Command25_Click, &Credentials::Command26_Click);
    connectRow(kCredentialRows[3], &Credentials::Command27_Click, &Credentials::Command28_Click);
    connectRow(kCredentialRows[4], &Credentials::Command29_Click, &Credentials::Command30_Click);
    connectRow(kCredentialRows[5], &Credentials::Command31_Click, &Credentials::Command32_Click);
    connect(ui_.Check8, &QCheckBox::toggled, this,
            [this] { applyKeyVisibility(ui_.Check8, ui_.boxes); });
    // Applied once here as well as on every toggle, so the key boxes start out masked or shown to
    // match the box's initial state.
    applyKeyVisibility(ui_.Check8, ui_.boxes);
}

void Credentials::connectRow(const CredentialRow& row, void (Credentials::*readHandler)(),
                             void (Credentials::*writeHandler)()) {
    const std::size_t i = credentialIndex(row);
    connect(ui_.readButtons[i], &QPushButton::clicked, this, readHandler);
    connect(ui_.writeButtons[i], &QPushButton::clicked, this, writeHandler);
    // Text24_Change .. Text29_Change: the counter follows every change, the program's own too.
    QLabel* counter = ui_.counters[i];
    // The counter shows the text's length in characters, not bytes: a full 8-byte value reads 16.
    connect(box(row), &QLineEdit::textChanged, counter,
            [counter](const QString& text) { counter->setText(QString::number(text.size())); });
}

void Credentials::read(const CredentialRow& row) {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    // The answer appends the node's value to the emptied box.
    readIntoEmptiedBox(tx_, device_requests::read(*id, row.address), box(row),
                       [this, &row](const Exchange& exchange) {
                           const QByteArrayView data = config_decoders::nodeData(exchange.reply);
                           // For example, bytes 0A B1 become "0AB1". This matches the digit form
                           // that write() accepts back.
                           view_.appendCredential(
                               row, QString::fromLatin1(data.toByteArray().toHex().toUpper()));
                       });
}

void Credentials::write(const CredentialRow& row) {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const QString text = box(row)->text();
    if (const auto refusal = valueRefusal(row, text)) {
        ui_.statusBar->showMessage(QStringLiteral("%1 refused: %2; nothing was sent")
                                       .arg(QLatin1String(row.name), *refusal));
        return;
    }
    emit automaticTestStopRequested();
    // After valueRefusal, the text is exactly 2 × row.length hex digits, so fromHex yields exactly
    // the field's bytes.
    tx_.send(device_requests::writeBlock(*id, row, QByteArray::fromHex(text.toLatin1())));
}
