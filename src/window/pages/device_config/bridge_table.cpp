#include "window/pages/device_config/bridge_table.h"

#include "device/config_blocks.h"
#include "device/config_decoders.h"
#include "device/config_encoders.h"
#include "device/device_requests.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "window/connection/transmitter.h"
#include "window/pages/widgets/check_state.h"
#include "window/views/config_reply_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <variant>

namespace {

// An address or length/data box: one 16-bit word of hex digits. More digits would be cut to the
// first four and a non-digit would end the number, so either is refused rather than guessed at.
bool isWordText(QStringView text) {
    return text.size() <= 4 && hex_text::isHexDigits(text);
}

QString rowRefusal(std::size_t row, const char* box, const QString& typed, const char* accepts) {
    return QStringLiteral("Command%1 %2 \"%3\" refused: %4; nothing was sent")
        .arg(row + 1)
        .arg(QLatin1String(box), typed, QLatin1String(accepts));
}

// A word box as the node gets it: its first two digits the high byte, the next two the low.
quint16 wordOf(const QLineEdit* box) {
    const QString text = box->text();
    return quint16(hex_text::sliceByte(text, 1) << 8 | hex_text::sliceByte(text, 3));
}

// The command of a row whose boxes can all be sent, or the refusal that names the first box that
// cannot.
std::variant<config_decoders::BridgeCommand, QString> rowCommand(std::size_t r,
                                                                 const BridgeRowControls& row) {
    const auto deviceId = hex_text::requestByte(row.deviceId->text());
    if (!deviceId || !modbus::isUnitId(*deviceId))
        return rowRefusal(r, "device ID", row.deviceId->text(), "enter a hex number 01..F7");
    const auto function = hex_text::requestByte(row.function->text());
    if (!function)
        return rowRefusal(r, "function", row.function->text(), "enter a hex number 00..FF");
    if (!isWordText(row.address->text()))
        return rowRefusal(r, "address", row.address->text(), "enter 1 to 4 hex digits");
    if (!isWordText(row.lengthOrData->text()))
        return rowRefusal(r, "length/data", row.lengthOrData->text(), "enter 1 to 4 hex digits");
    config_decoders::BridgeCommand command;
    command.enable = quint8(checkStateCode(row.enable));
    command.deviceId = *deviceId;
    command.function = *function;
    command.address = wordOf(row.address);
    command.lengthOrData = wordOf(row.lengthOrData);
    return command;
}

} // namespace

BridgeTable::BridgeTable(const BridgeTableControls& controls, Transmitter& tx,
                         ConfigReplyView& view, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), view_(view) {
    connect(ui_.Command35, &QPushButton::clicked, this, &BridgeTable::Command35_Click);
    connect(ui_.Command36, &QPushButton::clicked, this, &BridgeTable::Command36_Click);
}

void BridgeTable::Command35_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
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
    table.format = quint8(ui_.Combo13->currentData().toInt() + ui_.Combo14->currentData().toInt() +
                          ui_.Combo15->currentData().toInt());
    for (std::size_t r = 0; r < ui_.rows.size(); ++r) {
        const auto command = rowCommand(r, ui_.rows[r]);
        if (const auto* refusal = std::get_if<QString>(&command)) {
            ui_.statusBar->showMessage(*refusal);
            return;
        }
        table.commands[r] = std::get<config_decoders::BridgeCommand>(command);
    }
    emit automaticTestStopRequested();
    tx_.send(device_requests::writeBlock(*id, config_blocks::kBridgeTable,
                                         config_encoders::encodeBridgeTable(table)));
}
