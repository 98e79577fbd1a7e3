#pragma once

#include "device/config_blocks.h"
#include "link/request.h"

#include <QByteArrayView>

// Every request that the window, tarvex-cli, the scan and the batch send to a device, built in
// one place and named for reports from the register table.
namespace device_requests {

// Reads one register (function 03, count 1), or the whole block that starts there.
Request read(quint8 deviceId, quint16 address);

// Writes one register (function 06).
Request write(quint8 deviceId, quint16 address, quint16 value);

// Switches an output on or off (function 05: FF00 or 0000 to its coil).
Request switchOutput(quint8 deviceId, quint16 coil, bool on);

// Writes `block` with `payload` (the block's bytes) as a long write.
Request writeBlock(quint8 deviceId, const ConfigBlock& block, QByteArrayView payload);

// The device's new ID and baud rate code, in one write; the device echoes it, then moves.
Request setupBaudrate(quint8 deviceId, quint8 newId, quint8 baudCode);

// The device's character format: the stop-bits code in the high digit, parity and length codes
// summed in the next.
Request setupConfigure(quint8 deviceId, quint8 stopCode, quint8 formatCode);

} // namespace device_requests
