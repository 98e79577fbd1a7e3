#pragma once

#include <QString>

// COM1..COM9 as the window names them. On Windows COMn is the system's device of that name.
// Elsewhere COMn is the path in TARVEX_COM<n>; when no such variable is set, COMn is the n-th
// serial port that the system lists, ordered by device path.
namespace com_ports {

inline constexpr int kFirst = 1;
inline constexpr int kLast = 9;

// The device behind COMn, or an empty text when COMn names nothing here.
QString devicePath(int number);

// Whether COMn exists and can be opened now. Only opens and closes the device: no line settings
// are applied, so probing disturbs nothing on the line.
bool IsComPortAvailable(int number);

// Whether the device can be opened now (the platform's own open and close).
bool canOpenDevice(const QString& path);

} // namespace com_ports
