#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The two request frames that read and write the device's settings, with their CRC.
namespace register_frames {

// ID function address value CRC: the 8-byte request.
QByteArray shortFrame(quint8 deviceId, quint8 function, quint16 address, quint16 value);

// ID 03 address 0001 CRC: one register, or the whole block when the register starts one.
QByteArray readFrame(quint8 deviceId, quint16 address);

// The long write: the 8-byte function-06 header (ID 06 address count CRC), then the payload,
// then zeros up to 39 bytes. The device echoes the header. A payload longer than 31 bytes is cut.
inline constexpr qsizetype kLongWriteBytes = 39;
QByteArray longWriteFrame(quint8 deviceId, quint16 address, quint16 headerCount,
                          QByteArrayView payload);

// The bytes of a request that a log shows: a long write's header and its block's bytes (the
// rest of the 39 is no part of the value); any other frame whole.
QByteArrayView shownBytes(QByteArrayView frame);

} // namespace register_frames
