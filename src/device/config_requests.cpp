/*
 * Builds the read and long-write requests for settings blocks from register_frames frames, naming
 * each through register_map and marking what a trace may print. readRequest flags secret
 * registers. writeRequest sets the logged size and, for a secret block, the byte range to mask.
 */
#include "device/config_requests.h"

#include "device/register_frames.h"
#include "device/register_map.h"
#include "frame/request_frame.h"

namespace config_requests {

namespace {

Request named(QByteArray frame) {
    Request request;
    request.frame = std::move(frame);
    request.name =
        register_map::requestName(request.function(), request.address(), request.count());
    return request;
}

} // namespace

Request readRequest(quint8 deviceId, quint16 address) {
    Request request = named(register_frames::readFrame(deviceId, address));
    // The register map names this read after the window's "Get" button, which says nothing in
    // a report.
    if (address == config_blocks::kVersionRegister)
        request.name = QStringLiteral("Read Version");
    request.code = qint16(address);
    request.secretRead = register_map::isSecretRegister(address);
    return request;
}

Request writeRequest(quint8 deviceId, const ConfigBlock& block, QByteArrayView payload) {
    Request request =
        named(register_frames::longWriteFrame(deviceId, block.address, block.headerCount, payload));
    // The logged size is the short frame header plus the payload, counted only up to
    // kLongPayloadMaxBytes. A secret block hides exactly those payload bytes.
    const qsizetype carried = std::min<qsizetype>(payload.size(), kLongPayloadMaxBytes);
    request.loggedSize = kShortFrameSize + carried;
    if (block.secret)
        request.hidden = {kShortFrameSize, carried};
    return request;
}

} // namespace config_requests
