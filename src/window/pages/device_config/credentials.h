#pragma once

#include "window/pages/device_config/credential_rows.h"

#include <QObject>
#include <array>

class ConfigReplyView;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class Transmitter;

// The credential rows' controls, each array in kCredentialRows order, and "Show keys".
struct CredentialControls {
    QStatusBar* statusBar = nullptr;
    QCheckBox* Check8 = nullptr; // "Show keys"
    CredentialBoxes boxes{};
    std::array<QLabel*, kCredentialRows.size()> counters{};
    std::array<QPushButton*, kCredentialRows.size()> readButtons{};
    std::array<QPushButton*, kCredentialRows.size()> writeButtons{};
};

// The six LoRaWAN credentials of a radio node: read into their boxes, written with long writes,
// and a digit counter beside each box that follows every change.
class Credentials : public QObject {
    Q_OBJECT
public:
    Credentials(const CredentialControls& controls, Transmitter& tx, ConfigReplyView& view,
                QObject* parent = nullptr);

    void Command6_Click() { read(kCredentialRows[0]); }   // devEui
    void Command23_Click() { read(kCredentialRows[1]); }  // appEui
    void Command25_Click() { read(kCredentialRows[2]); }  // appKey
    void Command27_Click() { read(kCredentialRows[3]); }  // nwkSKey
    void Command29_Click() { read(kCredentialRows[4]); }  // appSKey
    void Command31_Click() { read(kCredentialRows[5]); }  // devAddr
    void Command20_Click() { write(kCredentialRows[0]); } // devEui
    void Command24_Click() { write(kCredentialRows[1]); } // appEui
    void Command26_Click() { write(kCredentialRows[2]); } // appKey
    void Command28_Click() { write(kCredentialRows[3]); } // nwkSKey
    void Command30_Click() { write(kCredentialRows[4]); } // appSKey
    void Command32_Click() { write(kCredentialRows[5]); } // devAddr

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();

private:
    void read(const CredentialRow& row);
    void write(const CredentialRow& row);
    void connectRow(const CredentialRow& row, void (Credentials::*readHandler)(),
                    void (Credentials::*writeHandler)());
    QLineEdit* box(const CredentialRow& row) const { return ui_.boxes[credentialIndex(row)]; }

    CredentialControls ui_;
    Transmitter& tx_;
    ConfigReplyView& view_;
};
