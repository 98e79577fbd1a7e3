/*
 * Finds the byte range of a request or reply that carries a LoRaWAN key, as a HiddenBytes start
 * and count, where an empty result hides nothing. ofRequest checks long writes to a secret
 * register. ofReply checks function-03 replies that name a secret register under a good CRC, or
 * that answer a key read. KeyReplyMask counts time from the latest key read the session sends and,
 * inside that window, hides whole any reply whose CRC fails.
 */
#include "device/key_bytes.h"

#include "device/config_decoders.h"
#include "device/register_map.h"
#include "frame/modbus_functions.h"
#include "link/device_session.h"
#include "link/reply_match.h"

namespace {

// A request this long or shorter has no payload. A long write's payload starts at this offset, so
// a 39-byte write to appKey hides bytes 8 to 38, 31 in all.
constexpr qsizetype kShortFrameSize = 8;
// The shortest reply that carries a register: ID, function, count, two bytes, CRC.
constexpr qsizetype kShortestRegisterReply = 7;

// Reads a big-endian word. The caller must have checked that `at + 1` lies inside the frame.
quint16 wordAt(QByteArrayView frame, qsizetype at) {
    return quint16(quint8(frame[at]) << 8 | quint8(frame[at + 1]));
}

// A null request, or a read of a register that is not secret, gives false.
bool isKeyRead(const Request* request) {
    return request && request->function() == modbus::kReadHoldingRegisters &&
           register_map::isSecretRegister(request->address());
}

} // namespace

namespace key_bytes {

HiddenBytes ofRequest(QByteArrayView frame) {
    // The size test runs first so that bytes 1 to 3 are only read once the frame is known to be
    // longer than 8 bytes.
    if (frame.size() <= kShortFrameSize || quint8(frame[1]) != modbus::kWriteRegister ||
        !register_map::isSecretRegister(wordAt(frame, 2)))
        return {};
    return {kShortFrameSize, frame.size() - kShortFrameSize};
}

HiddenBytes ofReply(QByteArrayView reply, const Request* answered) {
    // Seven bytes or more make bytes 1, 3 and 4 readable below.
    if (reply.size() < kShortestRegisterReply || quint8(reply[1]) != modbus::kReadHoldingRegisters)
        return {};
    // A long read's reply names its register; a late or repeated one answers nothing.
    const bool namesKey = crcChecks(reply) && register_map::isSecretRegister(wordAt(reply, 3));
    // A reply that names no secret register is still hidden when the request it answers was a key
    // read.
    if (!namesKey && !isKeyRead(answered))
        return {};
    return {config_decoders::kFirstNodeDataByte, config_decoders::nodeData(reply).size()};
}

} // namespace key_bytes

KeyReplyMask::KeyReplyMask(DeviceSession& session, QObject* parent)
    : QObject(parent), session_(session) {
    // Each key read sent restarts the timer, so the window runs from the latest one.
    connect(&session_, &DeviceSession::sent, this, [this](const Request& request) {
        if (isKeyRead(&request))
            sinceKeyRead_.start();
    });
}

HiddenBytes KeyReplyMask::of(QByteArrayView reply, const Request* answered) const {
    if (const HiddenBytes key = key_bytes::ofReply(reply, answered); key.count > 0)
        return key;
    // With a 1000 ms reply timeout, a bad-CRC fragment 2500 ms after a key read is hidden whole,
    // but one at 3100 ms is not. The timer is invalid until the first key read, so nothing is
    // hidden whole before then.
    const bool keyMayBeOnItsWay =
        sinceKeyRead_.isValid() && sinceKeyRead_.elapsed() < 3 * session_.replyTimeoutMs();
    if (!crcChecks(reply) && keyMayBeOnItsWay)
        return {0, reply.size()};
    return {};
}
