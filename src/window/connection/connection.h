#pragma once

#include "link/adapter_info.h"

#include <QObject>
#include <array>
#include <optional>

class CommPort;
class PortWatcher;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
struct ScanHit;
class TrafficLog;

// The controls of the port frame.
struct ConnectionControls {
    QStatusBar* statusBar = nullptr;
    CommPort* MSComm1 = nullptr;
    QComboBox* Combo9 = nullptr; // port
    QComboBox* Combo2 = nullptr; // baud rate
    QComboBox* Combo3 = nullptr; // data bits
    QComboBox* Combo4 = nullptr; // parity
    QComboBox* Combo5 = nullptr; // stop bits
    QLineEdit* Text8 = nullptr;  // device ID
    QPushButton* Command1 = nullptr;
};

// What the device took over from a settings write, for the window to follow: the port's baud
// rate and character format as positions in their lists, and the device ID. What the write did
// not change is empty.
struct ConfirmedSettings {
    std::optional<int> baudIndex;                    // for Combo2
    std::optional<quint8> deviceId;                  // for Text8
    std::optional<std::array<int, 3>> formatIndices; // for Combo3..Combo5
};

// The port list, the line settings and the Connect/Disconnect toggle.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(const ConnectionControls& controls, TrafficLog& log, QObject* parent = nullptr);

    // One entry "COMn" per available port among COM1..COM9 (the open one included), the port
    // number as item data and the device path and its adapter as tooltip.
    void fillPortList();
    // Adapters came or went: the list follows, keeping the chosen entry (or what the user typed);
    // when nothing was chosen or typed, the first entry is chosen.
    void refreshPortList();

    // The settings text that the next open uses: baud, parity, data bits, stop bits.
    QString settingsText() const;

    void Command1_Click();

    // The port chosen in the list, as the port control names it ("COM3", a typed device path such
    // as "/dev/ttyUSB0", "tcp://HOST:PORT"), or nothing when none is chosen.
    QString chosenPortName() const;
    // Takes over the settings a scan found the device with, and connects to it.
    void connectTo(const ScanHit& hit);
    // The user typed in the port list: list the ports afresh.
    void Combo9_Change();

    // The device confirmed new settings: closes the port, takes them over and opens it again.
    // Nothing happens when the port was closed meanwhile.
    void reconnectWith(const ConfirmedSettings& settings);

    // Opens the port ("COMn" or a device path) again with these line settings, as Connect would,
    // and shows it in the list; nothing happens while a port is open. Returns whether it is open.
    bool reopen(const QString& portName, const QString& settings);
    // The adapter behind the port the last connect opened.
    AdapterInfo connectedAdapter() const { return connectedAdapter_; }

signals:
    // The port closed, by Disconnect or because it went away: nothing may go on driving the
    // device until the technician starts it again.
    void portClosed();
    // The port opened, by Connect or a reconnect.
    void connected();
    // The settings the device confirmed are in the controls; the port opens with them next.
    void settingsTakenOver();
    // The open port went away (not a Disconnect).
    void portWentAway();
    // Adapters may have come or gone; the port list has followed.
    void portsChanged();

private:
    struct PortEntry {
        QString name;
        int number;
        QString toolTip;
        bool operator==(const PortEntry&) const = default;
    };
    QList<PortEntry> listedPorts() const;
    void connectPort();
    void openChosenPort();
    void portOpened();
    void openFailed(const QString& reason);
    void portLost(const QString& reason);
    std::optional<int> selectedPortNumber() const;

    ConnectionControls ui_;
    TrafficLog& log_;
    PortWatcher* watcher_ = nullptr;
    AdapterInfo connectedAdapter_;
};
