/*
 * Builds request frames by appending bytes in order and then the CRC through appendCrc. shortFrame
 * lays out ID, function, big-endian address and value, and readFrame and longWriteFrame build on
 * it. shownBytes trims a long write for display, using the block length from the register table.
 */
#include "device/register_frames.h"

#include "device/registers.h"
#include "frame/crc.h"
#include "frame/modbus_functions.h"

namespace register_frames {

QByteArray shortFrame(quint8 deviceId, quint8 function, quint16 address, quint16 value) {
    QByteArray frame;
    frame.append(char(deviceId)).append(char(function));
    frame.append(char(address >> 8)).append(char(address & 0xFF));
    frame.append(char(value >> 8)).append(char(value & 0xFF));
    appendCrc(frame);
    return frame;
}

QByteArray readFrame(quint8 deviceId, quint16 address) {
    return shortFrame(deviceId, modbus::kReadHoldingRegisters, address, 1);
}

QByteArray longWriteFrame(quint8 deviceId, quint16 address, quint16 headerCount,
                          QByteArrayView payload) {
    QByteArray frame = shortFrame(deviceId, modbus::kWriteRegister, address, headerCount);
    // The 8-byte header leaves 31 bytes. A 40-byte payload is cut to 31, and a 16-byte key is
    // followed by 15 zero bytes.
    frame.append(payload.first(std::min(payload.size(), kLongWriteBytes - frame.size())));
    frame.append(QByteArray(kLongWriteBytes - frame.size(), '\0'));
    return frame;
}

QByteArrayView shownBytes(QByteArrayView frame) {
    constexpr qsizetype kHeaderBytes = 8;
    if (frame.size() <= kHeaderBytes || quint8(frame[1]) != modbus::kWriteRegister)
        return frame;
    const registers::Register* block =
        registers::holding(quint16(quint8(frame[2]) << 8 | quint8(frame[3])));
    // A register not in the table keeps the whole rest. appKey at 0x0210, with length 16, shows 24
    // of the 39 bytes.
    const qsizetype payload = block ? block->length : frame.size() - kHeaderBytes;
    return frame.first(std::min(frame.size(), kHeaderBytes + payload));
}

} // namespace register_frames
