#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Byte-level helpers for Modbus RTU frames.
namespace rtu_frame {

// The frame with its CRC appended, low-order byte first.
QByteArray sealed(QByteArray frame);

// Whether the last two bytes of `frame` are the CRC of the bytes before them.
bool crcChecks(QByteArrayView frame);

// The 16-bit word at `index`, high-order byte first.
quint16 wordAt(QByteArrayView frame, qsizetype index);

void appendWord(QByteArray& frame, quint16 word);

} // namespace rtu_frame
