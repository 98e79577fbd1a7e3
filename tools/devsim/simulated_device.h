#pragma once

#include "devsim/device_model.h"
#include "devsim/device_settings.h"
#include "devsim/request_framer.h"

#include <QByteArray>
#include <QList>

// One request as it arrived on the line, and the reply it drew: empty when the request was for
// another device or the device keeps silent.
struct Exchange {
    QByteArray request;
    QByteArray reply;
};

// The device as the line sees it: bytes in, exchanges out.
class SimulatedDevice {
public:
    SimulatedDevice(const DeviceSettings& settings, DeviceModel::Clock clock);

    // Takes bytes as they arrived and answers every request that they complete, in order.
    QList<Exchange> receive(QByteArrayView bytes);

    bool holdsPartialRequest() const { return framer_.holdsPartialRequest(); }
    void lineFellQuiet() { framer_.discardPartialRequest(); }

    const DeviceModel& model() const { return model_; }

private:
    QByteArray sent(QByteArray reply);

    RequestFramer framer_;
    DeviceModel model_;
    bool silent_;
    int corruptEvery_;
    int repliesSent_ = 0;
};
