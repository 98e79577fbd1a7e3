#pragma once

#include <QtGlobal>

// Codes of the read requests: the sender gives each request its code, and the receive handler
// decodes the request's answer under it. Every code is defined once, in one of three tables: the
// analog input reads' in kAnalogChannels (io_panel/io_channels.h), the credential reads' (their
// register addresses) in kCredentialRows (device_config/credential_rows.h), and the rest here.
namespace request_code {

inline constexpr qint16 kSetupBaudrate = 8;
inline constexpr qint16 kSetupConfigure = 9;
inline constexpr qint16 kReadDi = 10;
inline constexpr qint16 kReadDo = 11;
inline constexpr qint16 kReadStatus = 12;
inline constexpr qint16 kGetVersion = 0x50;
inline constexpr qint16 kNodeParameters = 0x244;
inline constexpr qint16 kBridgeTable = 0x248;

} // namespace request_code
