#include "window/pages/composer.h"

#include "frame/crc.h"
#include "frame/hex_text.h"
#include "window/connection/transmitter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

Composer::Composer(const ComposerControls& controls, Transmitter& tx, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx) {
    connect(ui_.Command3, &QPushButton::clicked, this, &Composer::Command3_Click);
    connect(ui_.Command2, &QPushButton::clicked, this, &Composer::Command2_Click);
}

std::optional<std::pair<quint8, quint8>> Composer::deviceIdAndFunction() {
    const auto id = tx_.deviceId();
    if (!id)
        return std::nullopt;
    const auto function = hex_text::requestByte(ui_.Text9->text());
    if (!function) {
        ui_.statusBar->showMessage(
            QStringLiteral("Function \"%1\" refused: enter a hex number 00..FF; nothing was sent")
                .arg(ui_.Text9->text()));
        return std::nullopt;
    }
    return std::pair{*id, *function};
}

void Composer::Command3_Click() {
    const auto request = deviceIdAndFunction();
    if (!request)
        return;
    // The address and data go as typed: a field of other than four digits shifts the check
    // value against the bytes, as a hand-made frame may intend.
    tx_.txFrame = tx_.buildFromWorkingFields(request->first, request->second, ui_.Text11->text());
    if (tx_.portOpenOrSay())
        tx_.SendTxFrame();
}

void Composer::Command2_Click() {
    if (!deviceIdAndFunction())
        return;
    // The text goes as typed, lower-case digits included.
    const QString asciiBody =
        ui_.Text8->text() + ui_.Text9->text() + ui_.Text10->text() + ui_.Text11->text();
    const QString lrcHex = Chr_lrc(asciiBody);
    ui_.Text12->setText(lrcHex);
    const QString asciiFrame = ui_.Text7->text() + asciiBody + lrcHex + QStringLiteral("\r\n");
    if (tx_.portOpenOrSay())
        tx_.sendAscii(asciiFrame.toLatin1());
}
