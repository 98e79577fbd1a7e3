#include "window/pages/device_config/bridge_row_command.h"

#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "window/pages/widgets/check_state.h"

#include <QLineEdit>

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

} // namespace

std::variant<config_decoders::BridgeCommand, QString>
bridgeRowCommand(std::size_t r, const BridgeRowControls& row) {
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
