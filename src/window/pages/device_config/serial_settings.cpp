#include "window/pages/device_config/serial_settings.h"

#include "device/device_requests.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "window/connection/transmitter.h"
#include "window/pages/io_panel/io_channels.h"
#include "window/views/io_reply_view.h"
#include "window/views/traffic_log.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// A new device ID must be a unit address the device can take: 01..F7.
std::optional<quint8> newDeviceId(const QString& text) {
    const auto id = hex_text::requestByte(text);
    if (!id || !modbus::isUnitId(*id))
        return std::nullopt;
    return id;
}

} // namespace

SerialSettings::SerialSettings(const SerialSettingsControls& controls, Transmitter& tx,
                               TrafficLog& log, IoReplyView& ioView, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), log_(log), ioView_(ioView) {
    connect(ui_.Command5, &QPushButton::clicked, this, &SerialSettings::Command5_Click);
    connect(ui_.Command8, &QPushButton::clicked, this, &SerialSettings::Command8_Click);
}

void SerialSettings::sendSettings(Request request, const ConfirmedSettings& sent,
                                  const std::array<std::size_t, 4>& channels) {
    // Only the echo of this settings write switches the window over, once.
    const auto echoed = [this, sent](const Exchange& exchange) {
        if (!exchange.answered())
            return;
        // Not from inside the port's own read notification: the port closes and reopens.
        QTimer::singleShot(0, this, [this, sent] { emit confirmed(sent); });
    };
    const auto fourRegisters = [this, channels](const Exchange& exchange) {
        ioView_.showFourRegisters(channels, exchange.reply);
    };
    tx_.send(std::move(request), echoed, fourRegisters);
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
    emit automaticTestStopRequested();
    sendSettings(
        device_requests::setupBaudrate(*id, *next, quint8(ui_.Combo1->currentData().toInt())),
        {ui_.Combo1->currentIndex(), *next, std::nullopt}, kVoltageChannels);
}

void SerialSettings::Command8_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    emit automaticTestStopRequested();
    log_.clear();
    const int stop = ui_.Combo8->currentData().toInt() % 16;
    const int format = ui_.Combo7->currentData().toInt() + ui_.Combo6->currentData().toInt();
    const std::array formats{ui_.Combo6->currentIndex(), ui_.Combo7->currentIndex(),
                             ui_.Combo8->currentIndex()};
    sendSettings(device_requests::setupConfigure(*id, quint8(stop), quint8(format)),
                 {std::nullopt, std::nullopt, formats}, kCurrentChannels);
}
