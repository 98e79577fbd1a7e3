/*
 * Opens a non-blocking listening socket bound to the loopback address with a backlog of eight. It
 * reads the bound port back, so a request for port 0 reports the port the system chose. accept()
 * hands each waiting client out as its own non-blocking, close-on-exec descriptor.
 */
#include "devsim/tcp_port.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kWaitingClients = 8;

[[noreturn]] void fail(const char* what, quint16 port) {
    const std::string why = std::strerror(errno);
    throw std::runtime_error(std::string(what) + " 127.0.0.1:" + std::to_string(port) + ": " + why);
}

} // namespace

TcpPort::TcpPort(quint16 port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        fail("no socket for", port);
    // A port that an earlier run left in TIME_WAIT can be taken again at once.
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, kWaitingClients) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // close() may change errno, so errno is saved around the call for fail() to report the
        // error from bind, listen or getsockname.
        const int saved = errno;
        ::close(listener_);
        errno = saved;
        fail("cannot listen on", port);
    }
    port_ = ntohs(address.sin_port);
}

TcpPort::~TcpPort() {
    ::close(listener_);
}

int TcpPort::accept() {
    return ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}
