/*
 * Sends analog output values. Each of four buttons pairs a register address with its value box.
 * setup checks the device ID, turns the typed number into four hex digits, stops the automatic
 * test and writes the register with function 06.
 */
#include "io_panel/analog_outputs.h"

#include "frame/number_text.h"
#include "io_panel/automatic_test_stop.h"
#include "main_window/controls.h"
#include "serial/transmitter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

constexpr quint8 kWriteRegister = 0x06;

} // namespace

// Rounds half to even and formats the result as four uppercase, zero-padded digits. "1000" gives
// "03E8" and "65535.4" gives "FFFF". "65535.6" rounds to 65536 and "-1" is below range, so both
// give nothing.
std::optional<QString> outputValueText(const QString& typed) {
    const auto value = number_text::roundedInRange(typed, 0, 0xFFFF);
    if (!value)
        return std::nullopt;
    return QStringLiteral("%1").arg(*value, 4, 16, QLatin1Char('0')).toUpper();
}

AnalogOutputs::AnalogOutputs(Controls& ui, Transmitter& tx, QObject* parent)
    : QObject(parent), ui_(ui), tx_(tx) {
    connect(ui_.Command65, &QPushButton::clicked, this, &AnalogOutputs::Command65_Click);
    connect(ui_.Command64, &QPushButton::clicked, this, &AnalogOutputs::Command64_Click);
    connect(ui_.Command66, &QPushButton::clicked, this, &AnalogOutputs::Command66_Click);
    connect(ui_.Command67, &QPushButton::clicked, this, &AnalogOutputs::Command67_Click);
}

void AnalogOutputs::Command65_Click() {
    setup(QStringLiteral("0014"), ui_.Text58);
}

void AnalogOutputs::Command64_Click() {
    setup(QStringLiteral("0018"), ui_.Text57);
}

void AnalogOutputs::Command66_Click() {
    setup(QStringLiteral("0015"), ui_.Text59);
}

void AnalogOutputs::Command67_Click() {
    setup(QStringLiteral("0019"), ui_.Text60);
}

void AnalogOutputs::setup(const QString& address, QLineEdit* box) {
    const auto id = tx_.requestDeviceId();
    // Without a device ID, the function returns before the value box is read.
    if (!id)
        return;
    const auto value = outputValueText(box->text());
    if (!value) {
        ui_.statusBar->showMessage(
            QStringLiteral("Output value \"%1\" refused: enter a number 0..65535 (mV for VO, µA "
                           "for AO); nothing was sent")
                .arg(box->text()));
        return;
    }
    // The test is stopped only once the value is accepted, so a refused value leaves a running
    // test going.
    stopAutomaticTest(ui_);
    tx_.sendWrite(*id, kWriteRegister, address, *value);
}
