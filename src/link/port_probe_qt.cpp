#include "link/com_ports.h"

#include <QSerialPort>

namespace com_ports {

// Where there is no plain open(), the serial port class itself is the probe.
bool canOpenDevice(const QString& path) {
    QSerialPort port(path);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.close();
    return true;
}

} // namespace com_ports
