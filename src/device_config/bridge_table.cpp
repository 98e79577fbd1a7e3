#include "device_config/bridge_table.h"

#include "device_config/bridge_rows.h"
#include "frame/hex_text.h"
#include "io_panel/automatic_test_stop.h"
#include "main_window/check_state.h"
#include "replies/request_codes.h"
#include "serial/transmitter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

constexpr int kBlockDigits = 60; // thirty payload bytes

struct RowBytes {
    quint8 deviceId;
    quint8 function;
};

} // namespace

BridgeTable::BridgeTable(Controls& ui, Transmitter& tx, QObject* parent)
    : QObject(parent), ui_(ui), tx_(tx) {
    connect(ui_.Command35, &QPushButton::clicked, this, &BridgeTable::Command35_Click);
    connect(ui_.Command36, &QPushButton::clicked, this, &BridgeTable::Command36_Click);
}

void BridgeTable::Command35_Click() {
    if (const auto id = tx_.requestDeviceId())
        tx_.sendRead(*id, QStringLiteral("0248"), request_code::kBridgeTable);
}

void BridgeTable::Command36_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const auto rows = bridgeRows(ui_);
    std::array<RowBytes, 4> wholeBytes{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto deviceId = hex_text::wholeFieldByte(rows[r].deviceId->text());
        const auto function = hex_text::wholeFieldByte(rows[r].function->text());
        if (!deviceId || !function) {
            ui_.statusBar->showMessage(
                QStringLiteral("Command%1: %2 \"%3\" refused: enter a hex number 00..FF; nothing "
                               "was sent")
                    .arg(r + 1)
                    .arg(deviceId ? QStringLiteral("Function") : QStringLiteral("Device ID"))
                    .arg(deviceId ? rows[r].function->text() : rows[r].deviceId->text()));
            return;
        }
        wholeBytes[r] = {*deviceId, *function};
    }
    stopAutomaticTest(ui_);
    tx_.buildLongHeader(*id, QStringLiteral("0248"), QStringLiteral("001e"));
    auto& frame = tx_.txLongFrame;
    frame[8] = quint8(ui_.Combo11->currentData().toInt());
    frame[9] = quint8(ui_.Combo13->currentData().toInt() + ui_.Combo14->currentData().toInt() +
                      ui_.Combo15->currentData().toInt());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        using hex_text::sliceByte;
        const std::size_t at = 10 + 7 * r;
        frame[at] = quint8(checkStateCode(rows[r].enable));
        frame[at + 1] = wholeBytes[r].deviceId;
        frame[at + 2] = wholeBytes[r].function;
        frame[at + 3] = sliceByte(rows[r].address->text(), 1);
        frame[at + 4] = sliceByte(rows[r].address->text(), 3);
        frame[at + 5] = sliceByte(rows[r].lengthOrData->text(), 1);
        frame[at + 6] = sliceByte(rows[r].lengthOrData->text(), 3);
    }
    tx_.SendLongFrame(kBlockDigits);
}
