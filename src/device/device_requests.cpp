/*
 * Builds each device request as a frame from register_frames and gives it a name from register_map
 * for reports; the setup requests are single-register writes whose values pack two codes into one
 * word.
 */
#include "device/device_requests.h"

#include "device/register_frames.h"
#include "device/register_map.h"
#include "frame/modbus_functions.h"

namespace device_requests {

namespace {

constexpr quint16 kCoilOn = 0xFF00;

// The name is looked up after the frame is set, since function(), address() and count() are taken
// from the request.
Request named(QByteArray frame) {
    Request request;
    request.frame = std::move(frame);
    request.name =
        register_map::requestName(request.function(), request.address(), request.count());
    return request;
}

} // namespace

Request read(quint8 deviceId, quint16 address) {
    return named(register_frames::readFrame(deviceId, address));
}

Request write(quint8 deviceId, quint16 address, quint16 value) {
    return named(register_frames::shortFrame(deviceId, modbus::kWriteRegister, address, value));
}

Request switchOutput(quint8 deviceId, quint16 coil, bool on) {
    return named(
        register_frames::shortFrame(deviceId, modbus::kWriteCoil, coil, on ? kCoilOn : quint16(0)));
}

Request writeBlock(quint8 deviceId, const ConfigBlock& block, QByteArrayView payload) {
    return named(
        register_frames::longWriteFrame(deviceId, block.address, block.headerCount, payload));
}

Request setupBaudrate(quint8 deviceId, quint8 newId, quint8 baudCode) {
    // The new ID goes in the high byte and the baud code in the low one: ID 5 with code 3 writes
    // 0x0503.
    return write(deviceId, registers::the<registers::DeviceIdAndBaud>().address,
                 quint16(newId << 8 | baudCode));
}

Request setupConfigure(quint8 deviceId, quint8 stopCode, quint8 formatCode) {
    // Each code is masked to one hex digit so neither spills into the other or into the low byte:
    // stop code 2 with format code 1 writes 0x2100.
    return write(deviceId, registers::the<registers::CharacterFormat>().address,
                 quint16((stopCode & 0x0F) << 12 | (formatCode & 0x0F) << 8));
}

} // namespace device_requests
