#pragma once

#include <QObject>
#include <optional>

struct Controls;
struct ScanHit;
class TrafficLog;

// The port list, the line settings and the Connect/Disconnect toggle.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(Controls& ui, TrafficLog& log, QObject* parent = nullptr);

    // One entry "COMn" per available port among COM1..COM9, the port number as item data and the
    // device path as tooltip.
    void fillPortList();

    // The settings text that the next open uses: baud, parity, data bits, stop bits.
    QString settingsText() const;

    void Command1_Click();

    // The port chosen in the list, as the port control names it ("COM3", "tcp://HOST:PORT"), or
    // nothing when none is chosen.
    QString chosenPortName() const;
    // Takes over the settings a scan found the device with, and connects to it.
    void connectTo(const ScanHit& hit);
    // The user typed in the port list: list the ports afresh.
    void Combo9_Change();

private:
    void connectPort();
    void portOpened();
    void openFailed(const QString& reason);
    void portLost(const QString& reason);
    std::optional<int> selectedPortNumber() const;

    Controls& ui_;
    TrafficLog& log_;
};
