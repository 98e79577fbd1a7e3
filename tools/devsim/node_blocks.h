#pragma once

#include <QByteArray>
#include <map>

// The LoRaWAN node's long registers: each holds a block of bytes that is read and written whole.
namespace node_blocks {

// A long write carries this many raw bytes after its 8-byte header, whatever its block's length.
inline constexpr qsizetype kLongWritePayloadBytes = 31;

// The length of the block at a long register, or 0 when `address` is no long register.
qsizetype blockLength(quint16 address);

// The blocks of a node fresh from the factory, by address.
std::map<quint16, QByteArray> initialBlocks();

} // namespace node_blocks
