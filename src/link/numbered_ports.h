#pragma once

#include <QString>
#include <QStringList>

// COM1..COM9 as the window names them. On Windows COMn is the system's device of that name.
// Elsewhere COMn is the path in TARVEX_COM<n>; when no such variable is set, COMn is the n-th
// serial port that the system lists, ordered by device path.
namespace numbered_ports {

inline constexpr int kFirst = 1;
inline constexpr int kLast = 9;

// The device behind COMn, or an empty text when COMn names nothing here (on Windows every COMn
// names the system's port of that name, beyond COM9 too).
QString devicePath(int number);

// Whether COMn is offered in the port list: it exists and can be opened now, or it exists and only
// the user's permission is lacking (listed, so that opening it says how to gain it). Only opens
// and closes the device: no line settings are applied, so probing disturbs nothing on the line.
bool IsComPortAvailable(int number);

// The folders where COM1..COM9's devices come and go: those of the TARVEX_COM<n> paths when the
// environment defines the ports, otherwise the system's device folder. Empty on Windows.
QStringList deviceFolders();

enum class DeviceAccess { Opens, Denied, Unavailable };

// What the platform's own open and close of the device give now.
DeviceAccess probeDevice(const QString& path);

} // namespace numbered_ports
