#pragma once

#include <QByteArray>
#include <QStringView>
#include <array>

// The 8-byte request: ID, function, address, count or value, CRC low-order byte, CRC high-order.
using ShortFrame = std::array<quint8, 8>;

// Fills a short frame: the two whole bytes, then characters 1-2 and 3-4 of each four-digit text.
ShortFrame shortFrame(quint8 deviceId, quint8 function, QStringView address, QStringView value,
                      QStringView crc);

template <std::size_t N> QByteArray frameBytes(const std::array<quint8, N>& frame) {
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(N));
}
