#pragma once

#include <QObject>

struct Controls;
class Connection;
class TrafficLog;
class Transmitter;

// The device's own serial settings: a new device ID and baud rate ("Setup Baudrate"), its
// character format ("Setup Configure"), and switching the window over once the device confirms.
class SerialSettings : public QObject {
    Q_OBJECT
public:
    SerialSettings(Controls& ui, Transmitter& tx, TrafficLog& log, Connection& connection,
                   QObject* parent = nullptr);

    void Command5_Click(); // "Setup Baudrate"
    void Command8_Click(); // "Setup Configure"

    // The device echoed a settings write: reconnect with the settings and device ID just sent.
    void settingsConfirmed();

private:
    Controls& ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    Connection& connection_;
};
