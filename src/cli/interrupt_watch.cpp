/*
 * Turns Ctrl+C into the interrupted() signal on each platform. On Unix a SIGINT handler writes one
 * byte to a pipe whose read end a socket notifier watches. On Windows a console handler queues the
 * signal to the watch's thread. Elsewhere the signal is never emitted.
 */
#include "cli/interrupt_watch.h"

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler may only write to a pipe; the event loop reads it.
int wakeFds[2] = {-1, -1};

extern "C" void onInterrupt(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeFds[1], &byte, 1);
}

} // namespace

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent) {
    // If the pipe cannot be made, no handler is installed and SIGINT keeps its default action of
    // ending the process.
    if (::pipe(wakeFds) != 0)
        return;
    ::fcntl(wakeFds[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(wakeFds[0], &byte, 1);
        emit interrupted();
    });
    // SA_RESTART lets system calls cut short by the signal resume instead of failing with EINTR.
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

// The default action is restored before the pipe is closed, so the handler never writes to a
// closed descriptor.
InterruptWatch::~InterruptWatch() {
    ::signal(SIGINT, SIG_DFL);
    for (int& fd : wakeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

#elif defined(Q_OS_WIN)
#include <QPointer>
#include <windows.h>

namespace {

QPointer<InterruptWatch> watching;

BOOL WINAPI onConsoleBreak(DWORD kind) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT)
        return FALSE;
    // Runs on a thread of its own: the signal is queued to the watch's thread.
    if (InterruptWatch* watch = watching.data())
        QMetaObject::invokeMethod(watch, &InterruptWatch::interrupted, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent) {
    watching = this;
    SetConsoleCtrlHandler(onConsoleBreak, TRUE);
}

InterruptWatch::~InterruptWatch() {
    SetConsoleCtrlHandler(onConsoleBreak, FALSE);
    watching = nullptr;
}

#else
InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent) {}
InterruptWatch::~InterruptWatch() = default;
#endif
