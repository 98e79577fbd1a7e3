#pragma once

#include <QObject>

struct Controls;
class DigitalIo;
class TrafficLog;
class Transmitter;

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
    AutomaticTest(Controls& ui, Transmitter& tx, TrafficLog& log, DigitalIo& digital,
                  SequenceSteps& steps, QObject* parent = nullptr);

    void Command7_Click();
    void Timer1_Timer();

private:
    Controls& ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    DigitalIo& digital_;
    SequenceSteps& steps_;
    quint64 lastStep_ = 0; // the request of the last tick; the next tick waits for it
};
