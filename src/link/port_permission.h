#pragma once

#include <QString>

// A serial port that the user may not open. On Linux serial ports belong to the group dialout,
// and a user outside it is refused: the window and tarvex-cli both say how to gain the right.
namespace port_permission {

// Whether the device at `devicePath` refuses the user for want of the right to open it. The
// serial port class reports a port locked by another program as a permission error too; only
// the device's own refusal is a matter of group membership. Linux only: false elsewhere.
bool isDenied(const QString& devicePath);

// Why `portName` (the device `devicePath`) could not be opened when the user lacks the
// permission, and how to gain it.
QString deniedText(const QString& portName, const QString& devicePath);

} // namespace port_permission
