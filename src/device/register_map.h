#pragma once

#include "device/registers.h"

#include <QString>

// The device's registers by name, for reports: which request a frame is, and which registers
// hold LoRaWAN keys (all taken from the register table, device/registers.h).
namespace register_map {

// The name of the request that `function` at `address` with `value` (count or value written)
// makes: "Read Status", "Write appKey", "DO_3 ON"; "Function 10 at 0005" for one the window does
// not send itself.
QString requestName(quint8 function, quint16 address, quint16 value);

// The registers of the digital inputs and outputs, one bit per channel.
inline constexpr quint16 kDigitalInputsRegister =
    registers::the<registers::DigitalInputs>().address;
inline constexpr quint16 kDigitalOutputsRegister =
    registers::the<registers::DigitalOutputs>().address;

// The analog input that a read of `address` measures ("V_0", "I_7"), or an empty text.
QString analogInputName(quint16 address);

// Whether the register holds a LoRaWAN key (appKey, nwkSKey, appSKey).
bool isSecretRegister(quint16 address);

} // namespace register_map
