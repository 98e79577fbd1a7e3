#pragma once

#include "pty_peer.h"
#include "window_driver.h"

#include <QObject>
#include <memory>

// A window connected through COM1 to a pseudo-terminal whose far end the test holds.
struct ConnectedWindow {
    PtyPeer peer;
    ComEnvironment environment{{{1, peer.path()}}};
    WindowDriver driver;

    ConnectedWindow() { driver.connectPort(); }
};

// A test class whose every test function starts with a fresh connected window.
class ConnectedWindowTest : public QObject {
    Q_OBJECT
protected slots:
    void init();
    void cleanup();

protected:
    PtyPeer* peer_ = nullptr;
    WindowDriver* driver_ = nullptr;

private:
    std::unique_ptr<ConnectedWindow> window_;
};
