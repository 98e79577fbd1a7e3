#include "io_panel/analog_inputs.h"

#include "serial/transmitter.h"

#include <QPushButton>

AnalogInputs::AnalogInputs(const AnalogInputControls& controls, Transmitter& tx, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx) {
    for (const AnalogChannel& channel : kAnalogChannels) {
        connect(ui_.readButtons[analogIndex(channel)], &QPushButton::clicked, this,
                [this, &channel] { read(channel); });
    }
}

quint64 AnalogInputs::read(const AnalogChannel& channel) {
    // Without a device ID nothing is sent and 0 is returned, the ticket that means no request.
    if (const auto id = tx_.requestDeviceId())
        return tx_.sendRead(*id, QLatin1String(channel.registerText), channel.code);
    return 0;
}
