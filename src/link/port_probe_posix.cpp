#include "link/com_ports.h"

#include <fcntl.h>
#include <unistd.h>

namespace com_ports {

bool canOpenDevice(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace com_ports
