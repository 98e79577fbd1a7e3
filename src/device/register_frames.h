#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The two request frames that read and write the device's settings, with their CRC.
namespace register_frames {

// ID 03 address 0001 CRC: one register, or the whole block when the register starts one.
QByteArray readFrame(quint8 deviceId, quint16 address);

// The long write: the 8-byte function-06 header (ID 06 address count CRC), then the payload,
// then zeros up to 39 bytes. The device echoes the header. A payload longer than 31 bytes is cut.
inline constexpr qsizetype kLongWriteBytes = 39;
QByteArray longWriteFrame(quint8 deviceId, quint16 address, quint16 headerCount,
                          QByteArrayView payload);

} // namespace register_frames
