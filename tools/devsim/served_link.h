#pragma once

#include "devsim/mbap_requests.h"
#include "devsim/request_framer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class SimulatedDevice;

// One request as it arrived, and the reply it drew: empty when the request was for another
// device or the device keeps silent. `rtuRequest` is what the device heard: the request itself
// on an RTU link, the RTU request it stands for over Modbus TCP.
struct ServedRequest {
    QByteArray request;
    QByteArray reply;
    QByteArray rtuRequest;
};

// One byte stream to the device (its pseudo-terminal, or a TCP client): requests are cut from
// each stream on its own, so that bytes from two links never mix, and answered by the one device.
class ServedLink {
public:
    // RTU frames as on the serial line (a pseudo-terminal, or TCP as a gateway carries them), or
    // Modbus TCP's MBAP frames.
    enum class Framing { Rtu, ModbusTcp };

    explicit ServedLink(SimulatedDevice& device, Framing framing = Framing::Rtu)
        : device_(device), framing_(framing) {}

    // Takes bytes as they arrived and answers every request that they complete, in order.
    QList<ServedRequest> receive(QByteArrayView bytes);

    bool holdsPartialRequest() const {
        return framer_.holdsPartialRequest() || mbapFramer_.holdsPartialFrame();
    }

    // The link fell quiet, or its peer left: the bytes waiting will never be completed.
    void dropPartialRequest() {
        framer_.discardPartialRequest();
        mbapFramer_.discardPartialFrame();
    }

    const SimulatedDevice& device() const { return device_; }

private:
    QList<ServedRequest> receiveModbusTcp(QByteArrayView bytes);

    RequestFramer framer_;
    mbap_requests::Framer mbapFramer_;
    SimulatedDevice& device_;
    Framing framing_;
};
