#pragma once

#include "link/device_reply.h"

#include <QObject>
#include <QPointer>

class OutputTestSteps;
class QPushButton;
class QTimer;
class TrafficLog;
class Transmitter;

struct AutomaticTestControls {
    QPushButton* Command7 = nullptr; // "Auto test"
    QTimer* Timer1 = nullptr;
};

// The steps of the timed sequences. The automatic test and the output ramp share one counter:
// while both run, each sequence skips the steps that the other's ticks consumed.
struct SequenceSteps {
    qint16 sequenceStep = 0;
    qint16 aiReadStep = 0;
};

// "Auto test": once a second it toggles DO_0 .. DO_7 in turn, then reads the inputs; the history
// is cleared at the start of every cycle.
class AutomaticTest : public QObject {
    Q_OBJECT
public:
    AutomaticTest(const AutomaticTestControls& controls, Transmitter& tx, TrafficLog& log,
                  OutputTestSteps& digital, SequenceSteps& steps, QObject* parent = nullptr);

    void Command7_Click();
    void Timer1_Timer();

    // Stops the test: its timer stops and its button reads "Auto test" again; the outputs'
    // captions stay as they are. Every write and the digital requests ask for this before they
    // send.
    void stop();

private:
    AutomaticTestControls ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    OutputTestSteps& digital_;
    SequenceSteps& steps_;
    QPointer<DeviceReply> lastStep_; // the last tick's request; the next tick waits for it
};
