#include "device_config/bridge_table.h"

#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "main_window/check_state.h"
#include "replies/request_codes.h"
#include "serial/transmitter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <variant>

namespace {

constexpr int kBlockDigits = 60; // thirty payload bytes

struct RowBytes {
    quint8 deviceId;
    quint8 function;
};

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

// The bytes of a row whose boxes can all be sent, or the refusal that names the first that
// cannot.
std::variant<RowBytes, QString> rowBytes(std::size_t r, const BridgeRowControls& row) {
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
    return RowBytes{*deviceId, *function};
}

} // namespace

BridgeTable::BridgeTable(const BridgeTableControls& controls, Transmitter& tx, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx) {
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
    // A read that answered baud code 0 leaves the baud list without a selection, which would go
    // out as code 0. Data bits, parity and stop bits always keep one: a read either picks one of
    // their items or leaves them as they were.
    if (ui_.Combo11->currentIndex() < 0) {
        ui_.statusBar->showMessage(QStringLiteral("Baudrate refused: none is selected; choose one "
                                                  "of 2400..115200; nothing was sent"));
        return;
    }
    const auto& rows = ui_.rows;
    std::array<RowBytes, 4> wholeBytes{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto bytes = rowBytes(r, rows[r]);
        if (const auto* refusal = std::get_if<QString>(&bytes)) {
            ui_.statusBar->showMessage(*refusal);
            return;
        }
        wholeBytes[r] = std::get<RowBytes>(bytes);
    }
    emit automaticTestStopRequested();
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
