#pragma once

#include "loopback_peer.h"
#include "window_driver.h"

#include <QObject>
#include <memory>

#ifdef Q_OS_UNIX
#include "pty_peer.h"

// A window connected through COM1 to a pseudo-terminal whose far end the test holds: a real
// serial line, as the benchmarks and the tests of the line itself need.
struct ConnectedWindow {
    PtyPeer peer;
    ComEnvironment environment{{{1, peer.path()}}};
    WindowDriver driver;

    ConnectedWindow() { driver.connectPort(); }
};
#endif

// A window connected through COM1 to an in-memory line whose far end the test holds.
struct LoopbackWindow {
    // COM1 names no device here, so that the machine's own ports stay out of the list.
    ComEnvironment environment{{{1, QStringLiteral("/nonexistent/tarvex-loopback")}}};
    WindowDriver driver;
    LoopbackPeer peer{*driver.window.controls().MSComm1};

    LoopbackWindow();
};

// A test class whose every test function starts with a fresh connected window, on an in-memory
// line unless it asks for a pseudo-terminal.
class ConnectedWindowTest : public QObject {
    Q_OBJECT
public:
    enum class Line { Loopback, Pty };
    explicit ConnectedWindowTest(Line line = Line::Loopback) : line_(line) {}

protected slots:
    void init();
    void cleanup();

protected:
    LinePeer* peer_ = nullptr;
    WindowDriver* driver_ = nullptr;

private:
    Line line_;
    std::unique_ptr<LoopbackWindow> loopbackWindow_;
#ifdef Q_OS_UNIX
    std::unique_ptr<ConnectedWindow> ptyWindow_;
#endif
};
