#include "serial/reply_framing.h"

#include "frame/crc.h"

#include <algorithm>
#include <cmath>

namespace reply_framing {

namespace {

// The reply's whole length implied by its head; 0 while the head is incomplete or the function
// code gives no length.
qsizetype expectedLength(QByteArrayView bytes) {
    if (bytes.size() < 2)
        return 0;
    const auto function = quint8(bytes[1]);
    if (function & 0x80)
        return 5; // exception: ID, function, exception code, CRC
    switch (function) {
    case 0x05:
    case 0x06:
    case 0x0F:
    case 0x10:
        return 8; // echo of a write
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
        if (bytes.size() < 3)
            return 0;
        return 5 + qsizetype(quint8(bytes[2])); // ID, function, byte count, data, CRC
    default:
        return 0;
    }
}

} // namespace

qsizetype completeReplyLength(QByteArrayView bytes) {
    const qsizetype length = expectedLength(bytes);
    if (length == 0 || bytes.size() < length)
        return 0;
    const quint16 expected = crc16(bytes.first(length - 2));
    const quint16 carried =
        quint16(quint8(bytes[length - 2]) | quint8(bytes[length - 1]) << 8); // low byte first
    return expected == carried ? length : 0;
}

int quietGapMs(int baudRate) {
    constexpr double kBitsPerCharacter = 11.0;
    const double gap = 3.5 * kBitsPerCharacter * 1000.0 / std::max(baudRate, 1);
    return std::max(20, int(std::ceil(gap)));
}

} // namespace reply_framing
