/*
 * Drives the eight digital outputs and the two digital reads. A button click resolves the device
 * ID, emits automaticTestStopRequested and then calls toggle or readInputs. AutomaticTest calls
 * those same two methods through OutputTestSteps, without the signal, so its ticks leave the test
 * running. An output's believed state comes from its button caption, and answered reads are shown
 * through IoReplyView.
 */
#include "window/pages/io_panel/digital_io.h"

#include "device/device_requests.h"
#include "device/register_map.h"
#include "window/connection/transmitter.h"
#include "window/pages/widgets/lamp.h"
#include "window/views/io_reply_view.h"

#include <QPushButton>

DigitalIo::DigitalIo(const DigitalIoControls& controls, Transmitter& tx, IoReplyView& view,
                     QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), view_(view) {
    using Handler = void (DigitalIo::*)();
    // Entry i must stay in kDigitalOutputs order: button i toggles output i, so Command10 drives
    // index 2, DO_2.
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
    // The signal goes before the request, so the automatic test is stopped before this output is
    // switched.
    emit automaticTestStopRequested();
    toggle(*id, output);
}

DeviceReply* DigitalIo::toggle(quint8 deviceId, std::size_t output) {
    const DigitalOutput& o = kDigitalOutputs[output];
    QPushButton* button = ui_.outputs[output].button;
    // The caption and lamp show the commanded state at once; "Read DO" brings back the
    // device's own.
    const bool switchOn = button->text() == outputCaption(o, true);
    button->setText(outputCaption(o, !switchOn));
    ui_.outputs[output].lamp->setFillColor(switchOn ? kLampRed : kLampBlack);
    return tx_.send(device_requests::switchOutput(deviceId, o.address, switchOn));
}

void DigitalIo::Command19_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    emit automaticTestStopRequested();
    readInputs(*id);
}

DeviceReply* DigitalIo::readInputs(quint8 deviceId) {
    // The same lambda is passed as both of send's callbacks; it shows a word only when
    // answeredRegister finds one in the exchange.
    const auto show = [this](const Exchange& exchange) {
        if (const auto word = answeredRegister(exchange))
            view_.showInputs(*word);
    };
    return tx_.send(device_requests::read(deviceId, register_map::kDigitalInputsRegister), show,
                    show);
}

void DigitalIo::Command55_Click() {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    emit automaticTestStopRequested();
    const auto show = [this](const Exchange& exchange) {
        if (const auto word = answeredRegister(exchange))
            view_.showOutputs(*word);
    };
    // The reply is not kept, so nothing waits on this read.
    tx_.send(device_requests::read(*id, register_map::kDigitalOutputsRegister), show, show);
}

// The device's outputs may differ from what this shows until "Read DO" is pressed.
void DigitalIo::showAllSwitchedOff() {
    for (std::size_t k = 0; k < kDigitalOutputs.size(); ++k) {
        ui_.outputs[k].button->setText(outputCaption(kDigitalOutputs[k], true));
        ui_.outputs[k].lamp->setFillColor(kLampBlack);
    }
}
