/*
 * Turns SIGINT and SIGTERM into a byte on a pipe. The constructor makes a non-blocking pipe and
 * installs a handler that writes to its write end, so a poll() loop watching the read end wakes.
 * The destructor restores default handling before it closes both ends.
 */
#include "devsim/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

// The handler can reach nothing but a global.
volatile sig_atomic_t wakeDescriptor = -1;

extern "C" void wake(int) {
    // write() may change errno, so it is restored before the handler returns.
    const int savedErrno = errno;
    const char byte = 0;
    // A full pipe already holds a wake-up; nothing is lost when this one fails.
    [[maybe_unused]] const ssize_t written = ::write(wakeDescriptor, &byte, 1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals() {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("no pipe for the stop signals");
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    for (const int fd : ends) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wakeDescriptor = writeEnd_;
    struct sigaction action {};
    action.sa_handler = wake;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    for (const int signal : kStopSignals)
        std::signal(signal, SIG_DFL);
    wakeDescriptor = -1;
    ::close(readEnd_);
    ::close(writeEnd_);
}
