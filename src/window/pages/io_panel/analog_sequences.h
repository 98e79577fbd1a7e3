#pragma once

#include "link/device_reply.h"

#include <QObject>
#include <QPointer>

struct SequenceSteps;
class AnalogReader;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class TrafficLog;
class Transmitter;

// The two sequences' buttons and timers, the ramp's interval, and the output boxes it fills.
struct AnalogSequenceControls {
    QStatusBar* statusBar = nullptr;
    QLineEdit* Text58 = nullptr;      // VO0
    QLineEdit* Text57 = nullptr;      // VO1
    QLineEdit* Text59 = nullptr;      // AO0
    QLineEdit* Text60 = nullptr;      // AO1
    QLineEdit* Text61 = nullptr;      // ramp interval
    QPushButton* Command68 = nullptr; // "Auto VO/AO"
    QPushButton* Command83 = nullptr; // "AI Auto read"
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
};

// Two timed analog sequences: "Auto VO/AO" ramps VO0 and VO1 from 0 to 10000 mV in steps of
// 1000 mV, one write per tick; "AI Auto read" reads the sixteen analog inputs one per tick. Both
// clear the history at the start of every cycle.
class AnalogSequences : public QObject {
    Q_OBJECT
public:
    AnalogSequences(const AnalogSequenceControls& controls, Transmitter& tx, TrafficLog& log,
                    AnalogReader& inputs, SequenceSteps& steps, QObject* parent = nullptr);

    void Command68_Click(); // "Auto VO/AO"
    void Timer2_Timer();
    void Command83_Click(); // "AI Auto read"
    void Timer3_Timer();

    // Stops both sequences and puts their buttons' captions back.
    void stop();

private:
    AnalogSequenceControls ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    AnalogReader& inputs_;
    SequenceSteps& steps_;
    // The requests of the last ticks; a tick waits while its sequence's last request does.
    QPointer<DeviceReply> lastRampStep_;
    QPointer<DeviceReply> lastAiRead_;
};
