#include "link/reply_framing.h"

#include "frame/crc.h"
#include "frame/modbus_functions.h"

#include <algorithm>
#include <cmath>

namespace reply_framing {

namespace {

// A start bit, eight data bits, a parity or second stop bit, and a stop bit: the longest
// character, so that waits are never short.
constexpr double kBitsPerCharacter = 11.0;

// The reply's whole length implied by its head; 0 while the head is incomplete or the function
// code gives no length.
qsizetype expectedLength(QByteArrayView bytes) {
    if (bytes.size() < 2)
        return 0;
    const auto function = quint8(bytes[1]);
    if (function & modbus::kExceptionFlag)
        return 5; // exception: ID, function, exception code, CRC
    switch (function) {
    case modbus::kWriteCoil:
    case modbus::kWriteRegister:
    case modbus::kWriteCoils:
    case modbus::kWriteRegisters:
        return 8; // echo of a write
    case modbus::kReadCoils:
    case modbus::kReadDiscreteInputs:
    case modbus::kReadHoldingRegisters:
    case modbus::kReadInputRegisters:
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

bool awaitsMoreBytes(QByteArrayView bytes) {
    if (bytes.size() < 2)
        return true;
    const auto function = quint8(bytes[1]);
    const bool countFollows =
        function >= modbus::kReadCoils && function <= modbus::kReadInputRegisters;
    if (countFollows && bytes.size() < 3)
        return true;
    const qsizetype length = expectedLength(bytes);
    return length > 0 && bytes.size() < length;
}

int quietGapMs(int baudRate) {
    constexpr int kShortest = 20;
    if (baudRate <= 0)
        return kShortest; // a link without a baud rate (TCP) delivers in bursts as well
    const double gap = 3.5 * kBitsPerCharacter * 1000.0 / baudRate;
    return std::max(kShortest, int(std::ceil(gap)));
}

int wireTimeMs(qsizetype byteCount, int baudRate) {
    if (baudRate <= 0)
        return 0;
    return int(std::ceil(double(byteCount) * kBitsPerCharacter * 1000.0 / baudRate));
}

} // namespace reply_framing
