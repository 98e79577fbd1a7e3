#pragma once

#include "frame/crc.h"

#include <QByteArray>

// A frame from its hex text with its CRC appended, low-order byte first, as a device sends it.
inline QByteArray withCrc(const char* hex) {
    QByteArray bytes = QByteArray::fromHex(hex);
    const quint16 crc = crc16(bytes);
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}
