#pragma once

#include "devsim/request_framer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class SimulatedDevice;

// One request as it arrived, and the reply it drew: empty when the request was for another
// device or the device keeps silent.
struct ServedRequest {
    QByteArray request;
    QByteArray reply;
};

// One byte stream to the device (its pseudo-terminal, or a TCP client): requests are cut from
// each stream on its own, so that bytes from two links never mix, and answered by the one device.
class ServedLink {
public:
    explicit ServedLink(SimulatedDevice& device) : device_(device) {}

    // Takes bytes as they arrived and answers every request that they complete, in order.
    QList<ServedRequest> receive(QByteArrayView bytes);

    bool holdsPartialRequest() const { return framer_.holdsPartialRequest(); }

    // The link fell quiet, or its peer left: the bytes waiting will never be completed.
    void dropPartialRequest() { framer_.discardPartialRequest(); }

    const SimulatedDevice& device() const { return device_; }

private:
    RequestFramer framer_;
    SimulatedDevice& device_;
};
