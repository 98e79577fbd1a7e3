#pragma once

#include <QByteArray>

// The far end of the window's line in a test: the test reads what the window sends and writes
// what a device would answer.
class LinePeer {
public:
    virtual ~LinePeer() = default;

    virtual void write(const QByteArray& bytes) = 0;

    // Waits, running the event loop, until `count` bytes have arrived or `timeoutMs` passed, and
    // returns what arrived (possibly more than `count`).
    virtual QByteArray read(int count, int timeoutMs = 2000) = 0;

    // Runs the event loop for `ms` and returns whatever arrived meanwhile.
    virtual QByteArray readFor(int ms) = 0;

    // Closes the far end, as a device that goes away.
    virtual void close() = 0;
};
