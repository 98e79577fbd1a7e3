#pragma once

#include "link/device_session.h"
#include "serial/connection.h"

#include <QObject>

struct Controls;
class TrafficLog;
class Transmitter;

// The device's own serial settings: a new device ID and baud rate ("Setup Baudrate"), its
// character format ("Setup Configure"), and switching the window over once the device confirms.
class SerialSettings : public QObject {
    Q_OBJECT
public:
    SerialSettings(Controls& ui, Transmitter& tx, TrafficLog& log, QObject* parent = nullptr);

    void Command5_Click(); // "Setup Baudrate"
    void Command8_Click(); // "Setup Configure"

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();
    // The device echoed a settings write: the window is to reconnect with what it sent.
    void confirmed(const ConfirmedSettings& settings);

private:
    // What a settings write sent, which the window takes over once the device echoes that write.
    struct SentSettings {
        quint64 ticket = 0;
        ConfirmedSettings settings; // Combo1's selection, Combo6..Combo8's, the new ID
    };

    void requestFinished(const Request& request, DeviceSession::Outcome outcome);

    Controls& ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    SentSettings awaitingEcho_;
};
