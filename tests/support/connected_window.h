#pragma once

#include "pty_peer.h"
#include "window_driver.h"

// A window connected through COM1 to a pseudo-terminal whose far end the test holds.
struct ConnectedWindow {
    PtyPeer peer;
    ComEnvironment environment{{{1, peer.path()}}};
    WindowDriver driver;

    ConnectedWindow() { driver.connectPort(); }
};
