#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The device served over Modbus TCP: each MBAP request is turned into the RTU request that the
// device hears on its serial line, and its RTU reply back into an MBAP reply to the same
// transaction. A function 16 write of a whole long block goes to the device as its long write,
// and a function 03 read of a whole block as its long read.
namespace mbap_requests {

// Cuts whole MBAP frames out of the byte stream, in pieces or merged. A header whose length
// cannot be Modbus TCP's loses the stream: everything waiting is dropped.
class Framer {
public:
    void append(QByteArrayView bytes) { pending_.append(bytes); }
    // The next whole frame; empty while none is complete.
    QByteArray next();
    bool holdsPartialFrame() const { return !pending_.isEmpty(); }
    void discardPartialFrame() { pending_.clear(); }

private:
    QByteArray pending_;
};

// The RTU request (CRC included) that a whole MBAP request stands for; empty when its PDU is too
// short to be a request the device knows, which it then never hears.
QByteArray rtuRequest(QByteArrayView mbapRequest);

// The MBAP reply to `mbapRequest` that carries the device's RTU reply `rtuReply`; empty when the
// device gave none.
QByteArray mbapReply(QByteArrayView mbapRequest, QByteArrayView rtuReply);

} // namespace mbap_requests
