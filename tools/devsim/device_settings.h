#pragma once

#include "devsim/simulated_line.h"

#include <QtGlobal>
#include <optional>

// What the command line sets about the device itself.
struct DeviceSettings {
    quint8 id = 0x01;
    quint8 model = 0x0A;
    quint8 region = 5;
    // The line settings it starts with; a settings write changes them.
    SimulatedLine line;
    // Hears and obeys, never answers: a device whose transmit wire is broken.
    bool silent = false;
    // Echoes a settings write but stays at its ID and line: a device that does not move.
    bool keepSettings = false;
    // Every n-th reply leaves with a spoilt CRC; 0 spoils none.
    int corruptEvery = 0;
    // Long writes to the block at this register are stored with the lowest bit of their first
    // byte flipped, as by a failing memory: the echo is right, the read-back is not.
    std::optional<quint16> corruptStore;
};
