#pragma once

#include "devsim_process.h"
#include "window_driver.h"

#include <QStringList>

// A window connected through COM1 to the simulated device program, started with `arguments`.
struct DevsimWindow {
    DevsimProcess device;
    ComEnvironment environment{{{1, device.path()}}};
    WindowDriver driver;

    explicit DevsimWindow(const QStringList& arguments = {}) : device(arguments) {
        driver.connectPort();
    }
};
