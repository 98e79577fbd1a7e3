#pragma once

#include <QtGlobal>

// The Modbus function codes that this tool sends or meets in replies.
namespace modbus {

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
