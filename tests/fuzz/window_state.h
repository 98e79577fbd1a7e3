#pragma once

#include "frame/request_frame.h"

#include <QList>
#include <QString>
#include <utility>

class Lamp;
class MainWindow;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;

// What replies and the composer change in the window, taken once and put back after every
// input. Each input then runs the same way whatever ran before it: a crash reproduces from its
// input alone, and the corpus keeps only inputs that reach new code by themselves.
class WindowState {
public:
    explicit WindowState(MainWindow& window);

    // Also drops the requests left waiting and empties the traffic log, so that neither grows
    // across inputs.
    void restore();

private:
    MainWindow& window_;
    QList<std::pair<QLineEdit*, QString>> boxes_;
    QList<std::pair<QAbstractButton*, QString>> captions_;
    QList<std::pair<QCheckBox*, int>> checks_;
    QList<std::pair<QComboBox*, int>> lists_;
    QList<std::pair<Lamp*, int>> lamps_;
    QString frameHex_;
    QString crcHex_;
    ShortFrame txFrame_{};
};
