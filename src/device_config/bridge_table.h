#pragma once

#include <QObject>

struct Controls;
class Transmitter;

// The node's bridge table: the settings of its own RS-485 port and four Modbus commands that it
// polls there, read and written as one block.
class BridgeTable : public QObject {
    Q_OBJECT
public:
    BridgeTable(Controls& ui, Transmitter& tx, QObject* parent = nullptr);

    void Command35_Click(); // "Read"
    void Command36_Click(); // "Write"

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();

private:
    Controls& ui_;
    Transmitter& tx_;
};
