/*
 * Runs the far end of a pseudo-terminal pair. The constructor opens the pair in raw mode and makes
 * the master end non-blocking. write() then loops until every byte is out, while read() and
 * readFor() call drain() between rounds of the Qt event loop. That lets a window on the same
 * thread move bytes through the line while a test waits. close() ends the line from this side, and
 * the destructor calls it as well.
 */
#include "pty_peer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer() {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw from the start, so that nothing written before the window opens the line is echoed or
    // altered by the terminal driver. The slave stays open here so that the line survives the
    // window's closing and reopening it.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    path_ = QString::fromLocal8Bit(name);
}

PtyPeer::~PtyPeer() {
    close();
}

// Loops until the non-blocking master has taken every byte; EAGAIN only means its buffer is full,
// so the loop tries again rather than throwing.
void PtyPeer::write(const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + written, bytes.size() - written);
        if (n < 0 && errno != EAGAIN)
            throw std::runtime_error("write to pty failed");
        if (n > 0)
            written += n;
    }
}

// Stops once at least `count` bytes have arrived, so it may return more than `count`, or fewer
// when the deadline passes first.
QByteArray PtyPeer::read(int count, int timeoutMs) {
    QByteArray received;
    QDeadlineTimer deadline(timeoutMs);
    while (received.size() < count && !deadline.hasExpired()) {
        // Lets the window's event loop run so that it can write to the slave end before the next
        // drain.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        received += drain();
        if (received.size() < count)
            QThread::usleep(200);
    }
    return received;
}

// Gathers for the whole `ms` whatever the count, then drains once more so bytes that landed during
// the last sleep are kept.
QByteArray PtyPeer::readFor(int ms) {
    QByteArray received;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        received += drain();
        QThread::usleep(500);
    }
    return received + drain();
}

void PtyPeer::close() {
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    // Setting both to -1 makes a second close(), such as the destructor's after a test's own call,
    // close nothing.
    master_ = slave_ = -1;
}

// Reads until the non-blocking master yields nothing (no data, end of line or an error); a closed
// peer gives an empty array.
QByteArray PtyPeer::drain() {
    QByteArray bytes;
    if (master_ < 0)
        return bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}
