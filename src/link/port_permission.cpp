/*
 * Tells whether a device refuses the user for want of permission, using the platform probe on
 * Linux only, and words the message that says how to join the group that may open serial ports.
 */
#include "link/port_permission.h"

#include "link/numbered_ports.h"

namespace port_permission {

bool isDenied(const QString& devicePath) {
#ifdef Q_OS_LINUX
    return !devicePath.isEmpty() &&
           numbered_ports::probeDevice(devicePath) == numbered_ports::DeviceAccess::Denied;
#else
    Q_UNUSED(devicePath);
    return false;
#endif
}

QString deniedText(const QString& portName, const QString& devicePath) {
    return QStringLiteral("%1 not opened: you may not open %2. Serial ports belong to the group "
                          "dialout: run \"sudo usermod -aG dialout $USER\", then log out and in "
                          "again; the port stays closed")
        .arg(portName, devicePath);
}

} // namespace port_permission
