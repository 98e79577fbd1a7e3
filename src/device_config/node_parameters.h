#pragma once

#include <QObject>

struct Controls;
class EmptiedBoxes;
class Transmitter;

// The radio node's operating parameters: class, transmit period, application port, attached
// device category and three switches, read and written as one block.
class NodeParameters : public QObject {
    Q_OBJECT
public:
    NodeParameters(Controls& ui, Transmitter& tx, QObject* parent = nullptr);

    void Command33_Click(); // "Read"
    void Command34_Click(); // "Write"

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();

private:
    Controls& ui_;
    Transmitter& tx_;
    EmptiedBoxes* emptiedBoxes_;
};
