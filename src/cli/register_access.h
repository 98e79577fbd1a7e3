#pragma once

#include "modbus/register_values.h"

#include <QStringList>

// read's and write's own: what to read from or write to any Modbus device, and how to show it.
struct RegisterAccess {
    int function = 0;
    int address = 0;
    int count = 1; // registers or bits; write: made from the values
    register_values::Type type = register_values::Type::Uint16;
    register_values::WordOrder order = register_values::WordOrder::Abcd;
    int pollMs = -1;    // -1: one read
    int samples = 0;    // with --poll: 0 until Ctrl+C
    QStringList values; // write's VALUE...

    bool polls() const { return pollMs >= 0; }
};
