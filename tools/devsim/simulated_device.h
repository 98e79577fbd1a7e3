#pragma once

#include "devsim/device_model.h"
#include "devsim/device_settings.h"

#include <QByteArray>
#include <QByteArrayView>

// The device as every link to it sees it: one set of registers, and the fault options that spoil
// or withhold its replies, whichever link a request came by.
class SimulatedDevice {
public:
    SimulatedDevice(const DeviceSettings& settings, DeviceModel::Clock clock);

    // The reply to a whole request: empty when the request was for another device or the device
    // keeps silent.
    QByteArray answer(QByteArrayView request);

    const DeviceModel& model() const { return model_; }

private:
    QByteArray sent(QByteArray reply);

    DeviceModel model_;
    bool silent_;
    int corruptEvery_;
    int repliesSent_ = 0;
};
