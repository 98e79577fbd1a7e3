#pragma once

#include "link/request.h"

#include <QByteArrayView>
#include <QList>
#include <optional>

// Requests to any Modbus device: reads of coils, discrete inputs, holding and input registers,
// and writes of one or several coils or registers, with Modbus's limits.
namespace modbus_requests {

// What one request may carry.
inline constexpr int kMostReadBits = 2000;
inline constexpr int kMostReadRegisters = 125;
inline constexpr int kMostWrittenBits = 1968;
inline constexpr int kMostWrittenRegisters = 123;

bool isReadFunction(int function);
bool isWriteFunction(int function);
bool readsBits(int function);  // 1 and 2
bool writesBits(int function); // 5 and 15
bool writesOne(int function);  // 5 and 6

// Why `count` items cannot be read (or written) with `function` from `address`, or nothing when
// they can: the count is within the function's limit and the last item within the 65536.
std::optional<QString> countRefusal(int function, int address, int count);

Request read(quint8 deviceId, quint8 function, quint16 address, quint16 count);
Request writeCoil(quint8 deviceId, quint16 address, bool on);
Request writeRegister(quint8 deviceId, quint16 address, quint16 value);
Request writeCoils(quint8 deviceId, quint16 address, const QList<bool>& bits);
Request writeRegisters(quint8 deviceId, quint16 address, const QList<quint16>& registers);

// The registers that a reply to a register read carries, or the bytes of its packed bits.
QList<quint16> registersOf(QByteArrayView reply);
QByteArrayView bitsOf(QByteArrayView reply);

// Whether a write's reply echoes it: the whole request for 5 and 6, its address and count for
// 15 and 16.
bool echoes(const Request& write, QByteArrayView reply);

} // namespace modbus_requests
