#pragma once

#include "link/request.h"
#include "window/connection/connection.h"

#include <QObject>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class IoReplyView;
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
                   IoReplyView& ioView, QObject* parent = nullptr);

    void Command5_Click(); // "Setup Baudrate"
    void Command8_Click(); // "Setup Configure"

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();
    // The device echoed a settings write: the window is to reconnect with what it sent.
    void confirmed(const ConfirmedSettings& settings);

private:
    // Sends a settings write; once the device echoes it, the window takes `sent` over. A
    // hand-made frame's answer after it fills four analog boxes, `channels`.
    void sendSettings(Request request, const ConfirmedSettings& sent,
                      const std::array<std::size_t, 4>& channels);

    SerialSettingsControls ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    IoReplyView& ioView_;
};
