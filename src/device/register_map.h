#pragma once

#include <QString>

// The device's registers by name, for reports: which request a frame is, and which registers
// hold LoRaWAN keys.
namespace register_map {

// The name of the request that `function` at `address` with `value` (count or value written)
// makes: "Read Status", "Write appKey", "DO_3 ON"; "Function 10 at 0005" for one the window does
// not send itself.
QString requestName(quint8 function, quint16 address, quint16 value);

// The registers of the digital inputs and outputs, one bit per channel.
inline constexpr quint16 kDigitalInputsRegister = 0x001C;
inline constexpr quint16 kDigitalOutputsRegister = 0x0020;

// The analog input that a read of `address` measures ("V_0", "I_7"), or an empty text.
QString analogInputName(quint16 address);

// Whether the register holds a LoRaWAN key (appKey, nwkSKey, appSKey).
bool isSecretRegister(quint16 address);

} // namespace register_map
