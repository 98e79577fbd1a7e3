#pragma once

#include <QString>

// Whether a port name that the technician typed is meant as a serial device of its own: a device
// path such as /dev/ttyUSB0 or /dev/serial/by-id/... (any absolute path) or, on Windows, a COM
// port such as COM12 or \\.\COM12.
bool isDevicePathName(const QString& name);

// Such a name on this system, for messages that say what may be typed.
QString devicePathExample();
