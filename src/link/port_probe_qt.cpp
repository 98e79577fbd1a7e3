#include "link/numbered_ports.h"

#include <QSerialPort>

namespace numbered_ports {

// Where there is no plain open(), the serial port class itself is the probe. Windows reports a
// port that another program holds as access denied, so a failed open is no permission matter
// here.
DeviceAccess probeDevice(const QString& path) {
    QSerialPort port(path);
    if (!port.open(QIODevice::ReadWrite))
        return DeviceAccess::Unavailable;
    port.close();
    return DeviceAccess::Opens;
}

} // namespace numbered_ports
