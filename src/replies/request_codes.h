#pragma once

#include <QtGlobal>

// Codes of the read requests: the sender stores its code before sending, and the receive
// handler decodes whatever reply comes next under the code of the last read sent.
namespace request_code {

// 0..7 and 13..20 are the analog input reads (see io_panel/analog_channels.h).
inline constexpr qint16 kSetupBaudrate = 8;
inline constexpr qint16 kSetupConfigure = 9;
inline constexpr qint16 kReadDi = 10;
inline constexpr qint16 kReadDo = 11;
inline constexpr qint16 kReadStatus = 12;
inline constexpr qint16 kGetVersion = 0x50;
// The LoRaWAN reads use their register address as code (0x200..0x240, see credential_rows.h).
inline constexpr qint16 kNodeParameters = 0x244;
inline constexpr qint16 kBridgeTable = 0x248;

} // namespace request_code
