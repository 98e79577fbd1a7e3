#include "device_config/serial_settings.h"

#include "frame/hex_text.h"
#include "io_panel/automatic_test_stop.h"
#include "main_window/controls.h"
#include "replies/request_codes.h"
#include "serial/connection.h"
#include "serial/traffic_log.h"
#include "serial/transmitter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

// A new device ID must be a unit address the device can take: 01..F7.
std::optional<quint8> newDeviceId(const QString& text) {
    const auto id = hex_text::requestByte(text);
    if (!id || *id < 0x01 || *id > 0xF7)
        return std::nullopt;
    return id;
}

QString code(const QComboBox* list) {
    return hex_text::upperHex(quint64(list->currentData().toInt()));
}

} // namespace

SerialSettings::SerialSettings(Controls& ui, Transmitter& tx, TrafficLog& log,
                               Connection& connection, QObject* parent)
    : QObject(parent), ui_(ui), tx_(tx), log_(log), connection_(connection) {
    connect(ui_.Command5, &QPushButton::clicked, this, &SerialSettings::Command5_Click);
    connect(ui_.Command8, &QPushButton::clicked, this, &SerialSettings::Command8_Click);
}

void SerialSettings::Command5_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    // The window reconnects to exactly this ID after the echo, so it must be one the device
    // can take, spelt with two digits ("5" sent as 50 would lose contact).
    const auto next = newDeviceId(ui_.Text14->text());
    if (!next) {
        ui_.statusBar->showMessage(
            QStringLiteral("New device ID \"%1\" refused: enter a hex number 01..F7; nothing was "
                           "sent")
                .arg(ui_.Text14->text()));
        return;
    }
    stopAutomaticTest(ui_);
    const QString value = hex_text::byteText(*next) + u'0' + code(ui_.Combo1);
    tx_.sendWrite(*id, 0x06, QStringLiteral("0000"), value, request_code::kSetupBaudrate);
}

void SerialSettings::Command8_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    stopAutomaticTest(ui_);
    log_.clear();
    const int stop = ui_.Combo8->currentData().toInt() % 16;
    const int format = ui_.Combo7->currentData().toInt() + ui_.Combo6->currentData().toInt();
    const QString value = hex_text::upperHex(quint64(stop)) + hex_text::upperHex(quint64(format)) +
                          QStringLiteral("00");
    tx_.sendWrite(*id, 0x06, QStringLiteral("0001"), value, request_code::kSetupConfigure);
}

void SerialSettings::settingsConfirmed() {
    connection_.Command1_Click(); // closes the port
    ui_.Combo2->setCurrentIndex(ui_.Combo1->currentIndex());
    ui_.Combo3->setCurrentIndex(ui_.Combo6->currentIndex());
    ui_.Combo4->setCurrentIndex(ui_.Combo7->currentIndex());
    ui_.Combo5->setCurrentIndex(ui_.Combo8->currentIndex());
    const auto next = newDeviceId(ui_.Text14->text());
    ui_.Text8->setText(next ? hex_text::byteText(*next) : ui_.Text14->text());
    connection_.Command1_Click(); // opens it again with the new settings
}
