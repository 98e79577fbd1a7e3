/*
 * Gives the device one end of a pseudo-terminal pair. The other end, the slave, is set raw and
 * then to the device's own line settings. The master end is made non-blocking, so that
 * readAvailable() drains until the kernel has nothing left and write() returns rather than
 * waiting. An optional symbolic link names the slave path, and the destructor removes it.
 */
#include "devsim/pty_line.h"

#include "devsim/pty_termios.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

PtyLine::PtyLine(const SimulatedLine& line) {
    // openpty writes the slave's path here.
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("no pseudo-terminal: ") + std::strerror(errno));
    // Raw, so that the terminal driver neither echoes nor alters a single byte.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    // Comes after cfmakeraw, because cfmakeraw resets the data-bit and parity flags and would undo
    // the line's settings.
    pty_termios::apply(slave_, line);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Close-on-exec keeps both ends out of any program that this process starts.
    for (const int fd : {master_, slave_})
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    path_ = QString::fromLocal8Bit(name);
}

PtyLine::~PtyLine() {
    if (!link_.isEmpty())
        ::unlink(link_.constData());
    ::close(master_);
    ::close(slave_);
}

void PtyLine::linkAs(const QString& linkPath) {
    const QByteArray link = QFile::encodeName(linkPath);
    struct stat existing {};
    // lstat examines the link itself, so a dangling link left by an earlier run is still found and
    // replaced, while an ordinary file is refused.
    if (::lstat(link.constData(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode))
            throw std::runtime_error(link.toStdString() + " exists and is no symbolic link");
        ::unlink(link.constData());
    }
    if (::symlink(QFile::encodeName(path_).constData(), link.constData()) != 0)
        throw std::runtime_error("cannot link " + link.toStdString() + ": " + std::strerror(errno));
    // Recorded only after symlink succeeds, so the destructor unlinks only a link that this object
    // made.
    link_ = link;
}

SimulatedLine PtyLine::lineSettings() const {
    return pty_termios::read(slave_);
}

QByteArray PtyLine::readAvailable() {
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // With O_NONBLOCK, a drained master returns -1, which ends the loop with whatever has been
        // read.
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

void PtyLine::write(QByteArrayView bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + written, size_t(bytes.size() - written));
        // A write cut short by a signal is retried; any other failure, such as a full buffer,
        // abandons the rest.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += n;
    }
}
