/*
 * Connects each analog channel's button to read. read sends a read of the channel's address and
 * shows an answered value in that channel's box. The same handler is passed for both of send's
 * callbacks, so whichever runs, any value answeredRegister finds is shown.
 */
#include "window/pages/io_panel/analog_inputs.h"

#include "device/device_requests.h"
#include "window/connection/transmitter.h"
#include "window/views/io_reply_view.h"

#include <QPushButton>

AnalogInputs::AnalogInputs(const AnalogInputControls& controls, Transmitter& tx, IoReplyView& view,
                           QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), view_(view) {
    // The loop binds a reference to the table entry, so the lambda captures the entry itself and
    // not a copy.
    for (const AnalogChannel& channel : kAnalogChannels) {
        connect(ui_.readButtons[analogIndex(channel)], &QPushButton::clicked, this,
                [this, &channel] { read(channel); });
    }
}

DeviceReply* AnalogInputs::read(const AnalogChannel& channel) {
    const auto id = tx_.requestDeviceId();
    // Without a device ID nothing is sent and the result is nullptr.
    if (!id)
        return nullptr;
    const auto show = [this, index = analogIndex(channel)](const Exchange& exchange) {
        if (const auto value = answeredRegister(exchange))
            view_.showAnalog(index, *value);
    };
    return tx_.send(device_requests::read(*id, channel.address), show, show);
}
