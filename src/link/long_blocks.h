#pragma once

#include <QtGlobal>

// The device's long registers: a read of one register there answers with the whole block, and
// a long write stores a block there. A transport that speaks another framing than RTU
// (Modbus TCP) turns these into ordinary block reads and writes, so it must know their lengths.
// The register table above the link (device/registers.cpp) defines it.
namespace long_blocks {

// The bytes of the block at `address`; 0 when `address` starts no block.
qsizetype length(quint16 address);

} // namespace long_blocks
