#pragma once

#include <QtGlobal>

// The Modbus function codes that this tool sends or meets in replies, and the unit addresses.
namespace modbus {

// The IDs a device can take: 00 is the broadcast address and F8..FF are reserved.
inline constexpr quint8 kFirstUnitId = 0x01;
inline constexpr quint8 kLastUnitId = 0xF7;
inline constexpr bool isUnitId(quint8 id) {
    return id >= kFirstUnitId && id <= kLastUnitId;
}

inline constexpr quint8 kReadCoils = 0x01;
inline constexpr quint8 kReadDiscreteInputs = 0x02;
inline constexpr quint8 kReadHoldingRegisters = 0x03;
inline constexpr quint8 kReadInputRegisters = 0x04;
inline constexpr quint8 kWriteCoil = 0x05;
inline constexpr quint8 kWriteRegister = 0x06;
inline constexpr quint8 kWriteCoils = 0x0F;
inline constexpr quint8 kWriteRegisters = 0x10;
// Set in the function code of an exception reply.
inline constexpr quint8 kExceptionFlag = 0x80;

} // namespace modbus
