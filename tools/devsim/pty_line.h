#pragma once

#include "devsim/simulated_line.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The device's end of a pseudo-terminal pair; the other end, at path(), is the serial port that a
// Modbus master opens.
class PtyLine {
public:
    // Starts the port at `line`, so that a program that opens it without setting it up talks at
    // the device's own settings. Throws std::runtime_error when no pseudo-terminal can be had.
    explicit PtyLine(const SimulatedLine& line);
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    QString path() const { return path_; }

    // For poll(): readable when bytes arrived.
    int descriptor() const { return master_; }

    // Also names the port by a symbolic link at `linkPath`, replacing a link left behind by an
    // earlier run, and removes it again at the end. Throws std::runtime_error when it cannot.
    void linkAs(const QString& linkPath);

    // What the program at the other end has set the port to, as far as a pseudo-terminal carries
    // it (see pty_termios.h).
    SimulatedLine lineSettings() const;

    // Everything that has arrived; empty when nothing has.
    QByteArray readAvailable();

    // Sends the bytes. What the line cannot take at once is lost, as on a bus nobody listens to:
    // the device never blocks on a master that closed the port.
    void write(QByteArrayView bytes);

private:
    int master_ = -1;
    // Held open for the device's whole life: were it closed, the master end would report a
    // hang-up each time the port is closed, and reads there would fail until it is reopened.
    int slave_ = -1;
    QString path_;
    QByteArray link_;
};
