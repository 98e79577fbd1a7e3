#pragma once

#include <QByteArrayView>

// Finding where a Modbus RTU reply ends, so that one receive event carries one whole reply even
// when the line delivers it in pieces or merged with the next one.
namespace reply_framing {

// Length of the reply at the head of `bytes` when its length (from the function code) is there and
// its CRC checks; 0 when no such reply is there (yet). Replies that this cannot frame (an unknown
// function code, a bad CRC) end at the line's quiet gap instead.
qsizetype completeReplyLength(QByteArrayView bytes);

// The quiet gap that ends a reply: 3.5 character times at the line's speed, but never under
// 20 ms, which USB adapters need between their bursts.
int quietGapMs(int baudRate);

} // namespace reply_framing
