#pragma once

#include "device/config_blocks.h"
#include "link/request.h"

#include <QByteArrayView>

// The requests that read and write the device's settings, named for reports and with their key
// bytes marked, so that a trace can mask them.
namespace config_requests {

// Reads one register, or the whole block that starts there.
Request readRequest(quint8 deviceId, quint16 address);

// Writes `block` with `payload` (the block's bytes) as a long write.
Request writeRequest(quint8 deviceId, const ConfigBlock& block, QByteArrayView payload);

} // namespace config_requests
