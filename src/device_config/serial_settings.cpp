#include "device_config/serial_settings.h"

#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "replies/request_codes.h"
#include "serial/traffic_log.h"
#include "serial/transmitter.h"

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

QString code(const QComboBox* list) {
    return hex_text::upperHex(quint64(list->currentData().toInt()));
}

} // namespace

SerialSettings::SerialSettings(const SerialSettingsControls& controls, Transmitter& tx,
                               TrafficLog& log, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), log_(log) {
    connect(ui_.Command5, &QPushButton::clicked, this, &SerialSettings::Command5_Click);
    connect(ui_.Command8, &QPushButton::clicked, this, &SerialSettings::Command8_Click);
    connect(&tx_.session(), &DeviceSession::finished, this, &SerialSettings::requestFinished);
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
    const QString value = hex_text::byteText(*next) + u'0' + code(ui_.Combo1);
    const quint64 ticket = tx_.sendWrite(*id, modbus::kWriteRegister, QStringLiteral("0000"), value,
                                         request_code::kSetupBaudrate);
    awaitingEcho_ = {ticket, {ui_.Combo1->currentIndex(), *next, std::nullopt}};
}

void SerialSettings::Command8_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    emit automaticTestStopRequested();
    log_.clear();
    const int stop = ui_.Combo8->currentData().toInt() % 16;
    const int format = ui_.Combo7->currentData().toInt() + ui_.Combo6->currentData().toInt();
    const QString value = hex_text::upperHex(quint64(stop)) + hex_text::upperHex(quint64(format)) +
                          QStringLiteral("00");
    const quint64 ticket = tx_.sendWrite(*id, modbus::kWriteRegister, QStringLiteral("0001"), value,
                                         request_code::kSetupConfigure);
    const std::array formats{ui_.Combo6->currentIndex(), ui_.Combo7->currentIndex(),
                             ui_.Combo8->currentIndex()};
    awaitingEcho_ = {ticket, {std::nullopt, std::nullopt, formats}};
}

void SerialSettings::requestFinished(const Request& request, DeviceSession::Outcome outcome) {
    // Only the echo of the settings write itself switches the window over, and only once.
    if (awaitingEcho_.ticket == 0 || request.ticket != awaitingEcho_.ticket)
        return;
    const SentSettings sent = std::exchange(awaitingEcho_, {});
    if (outcome != DeviceSession::Outcome::Answered)
        return;
    // Not from inside the port's own read notification: the port closes and reopens.
    QTimer::singleShot(0, this, [this, sent] { emit confirmed(sent.settings); });
}
