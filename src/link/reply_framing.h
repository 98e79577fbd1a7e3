#pragma once

#include <QByteArrayView>

// Finding where a Modbus RTU reply ends, so that one receive event carries one whole reply even
// when the line delivers it in pieces or merged with the next one.
namespace reply_framing {

// How long a request waits for its reply, from the request's last byte on the line.
inline constexpr int kReplyTimeoutMs = 1000;

// Length of the reply at the head of `bytes` when its length (from the function code) is there and
// its CRC checks; 0 when no such reply is there (yet). Replies that this cannot frame (an unknown
// function code, a bad CRC) end at the line's quiet gap instead.
qsizetype completeReplyLength(QByteArrayView bytes);

// Whether `bytes` are the beginning of a reply whose head tells (or will tell, once its first
// bytes are in) a length that has not arrived yet. Such a head is held, however long the pauses
// between its pieces, up to the reply time-out.
bool awaitsMoreBytes(QByteArrayView bytes);

// The quiet gap that ends a reply: 3.5 character times at the line's speed, but never under
// 20 ms, which USB adapters need between their bursts (20 ms for a link without a baud rate).
int quietGapMs(int baudRate);

// How long `byteCount` bytes take on the line at `baudRate` (11 bits a character), rounded up;
// 0 for a link without a baud rate.
int wireTimeMs(qsizetype byteCount, int baudRate);

} // namespace reply_framing
