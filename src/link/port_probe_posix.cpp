/*
 * Probes a device with a plain POSIX open and close; EACCES or EPERM count as denied, and any
 * other failure as unavailable.
 */
#include "link/numbered_ports.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace numbered_ports {

DeviceAccess probeDevice(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? DeviceAccess::Denied : DeviceAccess::Unavailable;
    ::close(fd);
    return DeviceAccess::Opens;
}

} // namespace numbered_ports
