#pragma once

#include "link/device_session.h"

#include <QObject>
#include <array>
#include <optional>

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

private:
    // What a settings write sent, which the window takes over once the device echoes that write.
    struct SentSettings {
        quint64 ticket = 0;
        std::optional<int> baudIndex; // Combo1's selection, for Combo2
        std::optional<quint8> deviceId;
        std::optional<std::array<int, 3>> formatIndices; // Combo6..Combo8, for Combo3..Combo5
    };

    void requestFinished(const Request& request, DeviceSession::Outcome outcome);
    // The device echoed a settings write: reconnect with the settings and device ID it sent.
    void settingsConfirmed(const SentSettings& sent);

    Controls& ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    Connection& connection_;
    SentSettings awaitingEcho_;
};
