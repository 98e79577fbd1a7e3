/*
 * Byte helpers for RTU frames: the CRC is stored low byte first, while words are stored high byte
 * first.
 */
#include "devsim/rtu_frame.h"

#include "frame/crc.h"

namespace rtu_frame {

QByteArray sealed(QByteArray frame) {
    appendCrc(frame);
    return frame;
}

bool crcChecks(QByteArrayView frame) {
    // At least one byte must come before the two CRC bytes.
    if (frame.size() < 3)
        return false;
    const qsizetype end = frame.size() - 2;
    const quint16 carried = quint16(quint8(frame[end]) | quint8(frame[end + 1]) << 8);
    return crc16(frame.first(end)) == carried;
}

quint16 wordAt(QByteArrayView frame, qsizetype index) {
    return quint16(quint8(frame[index]) << 8 | quint8(frame[index + 1]));
}

void appendWord(QByteArray& frame, quint16 word) {
    frame.append(char(word >> 8));
    frame.append(char(word & 0xFF));
}

} // namespace rtu_frame
