#pragma once

#include <QString>

// The device's registers by name, for reports: which request a frame is, and which registers
// hold LoRaWAN keys.
namespace register_map {

// The name of the request that `function` at `address` with `value` (count or value written)
// makes: "Read Status", "Write appKey", "DO_3 ON"; "Function 10 at 0005" for one the window does
// not send itself.
QString requestName(quint8 function, quint16 address, quint16 value);

// Whether the register holds a LoRaWAN key (appKey, nwkSKey, appSKey).
bool isSecretRegister(quint16 address);

} // namespace register_map
