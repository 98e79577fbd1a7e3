/*
 * Connects each bridge row's Try button to tryRow. tryRow checks the row with bridgeRowCommand,
 * refuses any function that does not read, then asks for the Registers page and hands the read to
 * RegistersPage::tryCommand.
 */
#include "window/pages/registers/bridge_try.h"

#include "modbus/modbus_requests.h"
#include "window/pages/device_config/bridge_row_command.h"
#include "window/pages/registers/registers_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

BridgeTry::BridgeTry(const BridgeTryControls& controls, RegistersPage& page, QObject* parent)
    : QObject(parent), ui_(controls), page_(page) {
    for (std::size_t row = 0; row < ui_.buttons.size(); ++row)
        connect(ui_.buttons[row], &QPushButton::clicked, this, [this, row] { tryRow(row); });
}

void BridgeTry::tryRow(std::size_t row) {
    const auto checked = bridgeRowCommand(row, ui_.rows[row]);
    // bridgeRowCommand yields either a refusal text, shown as it is, or a checked command.
    if (const auto* refusal = std::get_if<QString>(&checked)) {
        ui_.statusBar->showMessage(*refusal);
        return;
    }
    const auto& command = std::get<config_decoders::BridgeCommand>(checked);
    // A row that writes is tried by nobody: the write would reach the device.
    if (!modbus_requests::isReadFunction(*command.function)) {
        // row + 1 matches the rows' numbering, so row 0 is reported as Command1.
        ui_.statusBar->showMessage(QStringLiteral("Command%1 function \"%2\" refused: Try reads, "
                                                  "and only functions 01 to 04 read; nothing "
                                                  "was sent")
                                       .arg(row + 1)
                                       .arg(ui_.rows[row].function->text()));
        return;
    }
    // The page is asked for before tryCommand, so it appears with its boxes filled even when
    // tryCommand then refuses.
    emit pageWanted();
    page_.tryCommand(*command.deviceId, *command.function, *command.address, *command.lengthOrData);
}
