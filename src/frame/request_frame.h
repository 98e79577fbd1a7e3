#pragma once

#include <QByteArray>
#include <QStringView>
#include <array>

// The 8-byte request: ID, function, address, count or value, CRC low-order byte, CRC high-order.
using ShortFrame = std::array<quint8, 8>;

// The long write: a complete short function-06 request followed by up to 31 raw payload bytes;
// always handed to the port whole.
using LongFrame = std::array<quint8, 39>;

inline constexpr int kShortFrameSize = 8;
inline constexpr int kLongPayloadMaxBytes = 31;
inline constexpr int kLongPayloadMaxDigits = 2 * kLongPayloadMaxBytes;

// Fills a short frame: the two whole bytes, then characters 1-2 and 3-4 of each four-digit text.
ShortFrame shortFrame(quint8 deviceId, quint8 function, QStringView address, QStringView value,
                      QStringView crc);

// Stores `byteCount` payload bytes from a hex text, two characters each, from byte 8 on.
void fillPayloadFromHex(LongFrame& frame, QStringView text, int byteCount);

template <std::size_t N> QByteArray frameBytes(const std::array<quint8, N>& frame) {
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(N));
}
