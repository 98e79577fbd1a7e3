/*
 * Handles the digital outputs and inputs. Each of eight toggle buttons flips its coil, Command19
 * reads the inputs and Command55 reads the outputs. Each click needs a device ID and emits
 * automaticTestStopRequested before it sends. toggle, readInputs and showAllSwitchedOff send no
 * such signal, so the automatic test can call them while it runs.
 */
#include "io_panel/digital_io.h"

#include "frame/modbus_functions.h"
#include "main_window/lamp.h"
#include "replies/request_codes.h"
#include "serial/transmitter.h"

#include <QPushButton>

DigitalIo::DigitalIo(const DigitalIoControls& controls, Transmitter& tx, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx) {
    using Handler = void (DigitalIo::*)();
    // The handlers are listed in kDigitalOutputs order, and button i is connected to the i-th
    // handler. The list and the table must keep the same length and order.
    static constexpr Handler kToggles[] = {
        &DigitalIo::Command21_Click, &DigitalIo::Command22_Click, &DigitalIo::Command10_Click,
        &DigitalIo::Command9_Click,  &DigitalIo::Command82_Click, &DigitalIo::Command81_Click,
        &DigitalIo::Command79_Click, &DigitalIo::Command80_Click};
    for (std::size_t i = 0; i < kDigitalOutputs.size(); ++i)
        connect(ui_.outputs[i].button, &QPushButton::clicked, this, kToggles[i]);
    connect(ui_.Command19, &QPushButton::clicked, this, &DigitalIo::Command19_Click);
    connect(ui_.Command55, &QPushButton::clicked, this, &DigitalIo::Command55_Click);
}

void DigitalIo::click(std::size_t output) {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    // Emitted only once an ID is there, so a click that finds none leaves the automatic test
    // running.
    emit automaticTestStopRequested();
    toggle(*id, output);
}

quint64 DigitalIo::toggle(quint8 deviceId, std::size_t output) {
    const DigitalOutput& o = kDigitalOutputs[output];
    QPushButton* button = ui_.outputs[output].button;
    // The caption and lamp show the commanded state at once; "Read DO" brings back the
    // device's own.
    const bool switchOn = button->text() == outputCaption(o, true);
    button->setText(outputCaption(o, !switchOn));
    // The lamp turns red for on and black for off. FF00 and 0000 are the Write Single Coil values
    // for on and off.
    ui_.outputs[output].lamp->setFillColor(switchOn ? kLampRed : kLampBlack);
    return tx_.sendWrite(deviceId, modbus::kWriteCoil, QLatin1String(o.coil),
                         switchOn ? QStringLiteral("FF00") : QStringLiteral("0000"));
}

void DigitalIo::Command19_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    emit automaticTestStopRequested();
    readInputs(*id);
}

quint64 DigitalIo::readInputs(quint8 deviceId) {
    return tx_.sendRead(deviceId, QStringLiteral("001C"), request_code::kReadDi);
}

void DigitalIo::Command55_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    emit automaticTestStopRequested();
    tx_.sendRead(*id, QStringLiteral("0020"), request_code::kReadDo);
}

// Every caption goes back to "ON", so the next toggle of each output switches it on.
void DigitalIo::showAllSwitchedOff() {
    for (std::size_t k = 0; k < kDigitalOutputs.size(); ++k) {
        ui_.outputs[k].button->setText(outputCaption(kDigitalOutputs[k], true));
        ui_.outputs[k].lamp->setFillColor(kLampBlack);
    }
}
