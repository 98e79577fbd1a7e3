/*
 * Reads and writes the node's bridge table as one block. "Read" asks for the block at the bridge
 * table's address and hands the decoded answer to the reply view. "Write" checks every box first:
 * the baud selection, then each of the four rows in order through bridgeRowCommand. The first
 * refusal goes to the status bar and ends the click with nothing sent. Only when every box passes
 * is the automatic test stopped and the encoded table written.
 */
#include "window/pages/device_config/bridge_table.h"

#include "device/config_blocks.h"
#include "device/config_decoders.h"
#include "device/config_encoders.h"
#include "device/device_requests.h"
#include "window/connection/transmitter.h"
#include "window/pages/device_config/bridge_row_command.h"
#include "window/views/config_reply_view.h"

#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <variant>

BridgeTable::BridgeTable(const BridgeTableControls& controls, Transmitter& tx,
                         ConfigReplyView& view, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), view_(view) {
    connect(ui_.Command35, &QPushButton::clicked, this, &BridgeTable::Command35_Click);
    connect(ui_.Command36, &QPushButton::clicked, this, &BridgeTable::Command36_Click);
}

void BridgeTable::Command35_Click() {
    const auto id = tx_.requestDeviceId();
    // An empty ID means the transmitter has no device to address, so no request is built.
    if (!id)
        return;
    // The same handler takes both of send's answers. The table is decoded only when
    // answeredRegister holds, so a failed exchange leaves the view as it was.
    const auto show = [this](const Exchange& exchange) {
        if (answeredRegister(exchange)) {
            view_.showBridgeTable(
                config_decoders::decodeBridgeTable(config_decoders::nodeData(exchange.reply)));
        }
    };
    tx_.send(device_requests::read(*id, config_blocks::kBridgeTable.address), show, show);
}

void BridgeTable::Command36_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    // A read that answered baud code 0 leaves the baud list without a selection, which would go
    // out as code 0. Data bits, parity and stop bits always keep one: a read either picks one of
    // their items or leaves them as they were.
    if (ui_.Combo11->currentIndex() < 0) {
        ui_.statusBar->showMessage(QStringLiteral("Baudrate refused: none is selected; choose one "
                                                  "of 2400..115200; nothing was sent"));
        return;
    }
    config_decoders::BridgeTable table;
    table.baudCode = quint8(ui_.Combo11->currentData().toInt());
    // The data of the three format combos are added into one byte. The quint8 cast keeps only the
    // low eight bits of that sum.
    table.format = quint8(ui_.Combo13->currentData().toInt() + ui_.Combo14->currentData().toInt() +
                          ui_.Combo15->currentData().toInt());
    // Rows go in order 0..3, and the first refusal returns at once. The block is therefore written
    // with all four commands or not at all.
    for (std::size_t r = 0; r < ui_.rows.size(); ++r) {
        const auto command = bridgeRowCommand(r, ui_.rows[r]);
        if (const auto* refusal = std::get_if<QString>(&command)) {
            ui_.statusBar->showMessage(*refusal);
            return;
        }
        table.commands[r] = std::get<config_decoders::BridgeCommand>(command);
    }
    // This is emitted only after every check has passed, so a refused write leaves the automatic
    // test running.
    emit automaticTestStopRequested();
    tx_.send(device_requests::writeBlock(*id, config_blocks::kBridgeTable,
                                         config_encoders::encodeBridgeTable(table)));
}
