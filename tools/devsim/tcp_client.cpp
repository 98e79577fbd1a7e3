/*
 * Reads and writes one client's non-blocking socket without waiting. Reads stop when nothing more
 * is ready, and writes stop at the first send that takes nothing or fails. A closed or broken
 * connection sets gone_, and after that both calls do nothing.
 */
#include "devsim/tcp_client.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype kMostBytesPerRead = 64 * 1024;

} // namespace

TcpClient::~TcpClient() {
    ::close(socket_);
}

QByteArray TcpClient::readAvailable() {
    QByteArray bytes;
    char buffer[4096];
    // Each pass adds at most 4096 bytes to a total still under 64 KiB, so one call returns less
    // than 68 KiB; for example, sixteen full reads reach exactly 64 KiB and end the loop.
    while (!gone_ && bytes.size() < kMostBytesPerRead) {
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        gone_ = true; // closed (0) or broken (ECONNRESET and the like)
    }
    return bytes;
}

void TcpClient::write(QByteArrayView bytes) {
    qsizetype written = 0;
    while (!gone_ && written < bytes.size()) {
        // No SIGPIPE from a client that left: the program would die of it.
        const ssize_t n = ::send(socket_, bytes.data() + written,
                                 std::size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            gone_ = true;
        if (n <= 0)
            return;
        written += n;
    }
}
