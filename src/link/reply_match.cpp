#include "link/reply_match.h"

#include "frame/crc.h"
#include "frame/modbus_functions.h"

namespace {

quint16 wordAt(QByteArrayView bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
}

// Whether a well-formed reply from the device asked answers `request` rather than another one.
bool answers(const Request& request, QByteArrayView reply) {
    if (reply.size() < 2 || quint8(reply[1]) != request.function())
        return false;
    switch (request.function()) {
    case modbus::kReadCoils:
    case modbus::kReadDiscreteInputs:
        return reply.size() > 2 && quint8(reply[2]) == (request.count() + 7) / 8;
    case modbus::kReadHoldingRegisters:
    case modbus::kReadInputRegisters: {
        if (reply.size() < 3)
            return false;
        const int byteCount = quint8(reply[2]);
        if (byteCount == 2 * request.count())
            return true;
        // A long read's reply names its block's register after the byte count.
        return reply.size() >= 7 && byteCount >= 4 && wordAt(reply, 3) == request.address();
    }
    case modbus::kWriteCoil:
    case modbus::kWriteRegister:
    case modbus::kWriteCoils:
    case modbus::kWriteRegisters:
        // An echo names the register and the value or count written.
        return reply.size() >= 8 &&
               reply.sliced(2, 4) == QByteArrayView(request.frame).sliced(2, 4);
    default:
        return true;
    }
}

} // namespace

bool endsWait(ReplyVerdict verdict) {
    return verdict == ReplyVerdict::Answer || verdict == ReplyVerdict::Exception ||
           verdict == ReplyVerdict::Garbled;
}

bool crcChecks(QByteArrayView reply) {
    if (reply.size() < 4)
        return false;
    const QByteArrayView body = reply.first(reply.size() - 2);
    const quint16 carried = quint16(quint8(reply[reply.size() - 2]) |
                                    quint8(reply[reply.size() - 1]) << 8); // low byte first
    return crc16(body) == carried;
}

ReplyVerdict judgeReply(const Request* waiting, QByteArrayView reply) {
    if (!waiting)
        return ReplyVerdict::Unrequested;
    if (waiting->ascii)
        return ReplyVerdict::Answer;
    if (!crcChecks(reply)) {
        // Noise that does not even name the device asked leaves the wait as it is.
        return quint8(reply[0]) == waiting->deviceId() ? ReplyVerdict::Garbled
                                                       : ReplyVerdict::Unrelated;
    }
    if (quint8(reply[0]) != waiting->deviceId())
        return ReplyVerdict::OtherDevice;
    if (reply.size() == 5 && quint8(reply[1]) == (waiting->function() | modbus::kExceptionFlag))
        return ReplyVerdict::Exception;
    return answers(*waiting, reply) ? ReplyVerdict::Answer : ReplyVerdict::Unrelated;
}
