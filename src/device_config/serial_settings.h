#pragma once

#include "link/device_session.h"
#include "serial/connection.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TrafficLog;
class Transmitter;

// The device's own settings on the "COM" page.
struct SerialSettingsControls {
    QStatusBar* statusBar = nullptr;
    QLineEdit* Text14 = nullptr; // new device ID
    QComboBox* Combo1 = nullptr; // baud rate
    QComboBox* Combo6 = nullptr; // data bits
    QComboBox* Combo7 = nullptr; // parity
    QComboBox* Combo8 = nullptr; // stop bits
    QPushButton* Command5 = nullptr;
    QPushButton* Command8 = nullptr;
};

// The device's own serial settings: a new device ID and baud rate ("Setup Baudrate"), its
// character format ("Setup Configure"), and switching the window over once the device confirms.
class SerialSettings : public QObject {
    Q_OBJECT
public:
    SerialSettings(const SerialSettingsControls& controls, Transmitter& tx, TrafficLog& log,
                   QObject* parent = nullptr);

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

    SerialSettingsControls ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    SentSettings awaitingEcho_;
};
