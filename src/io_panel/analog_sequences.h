#pragma once

#include <QObject>

struct Controls;
struct SequenceSteps;
class AnalogReader;
class TrafficLog;
class Transmitter;

// Two timed analog sequences: "Auto VO/AO" ramps VO0 and VO1 from 0 to 10000 mV in steps of
// 1000 mV, one write per tick; "AI Auto read" reads the sixteen analog inputs one per tick. Both
// clear the history at the start of every cycle.
class AnalogSequences : public QObject {
    Q_OBJECT
public:
    AnalogSequences(Controls& ui, Transmitter& tx, TrafficLog& log, AnalogReader& inputs,
                    SequenceSteps& steps, QObject* parent = nullptr);

    void Command68_Click(); // "Auto VO/AO"
    void Timer2_Timer();
    void Command83_Click(); // "AI Auto read"
    void Timer3_Timer();

    // Stops both sequences and puts their buttons' captions back.
    void stop();

private:
    Controls& ui_;
    Transmitter& tx_;
    TrafficLog& log_;
    AnalogReader& inputs_;
    SequenceSteps& steps_;
    // The requests of the last ticks; a tick waits while its sequence's last request does.
    quint64 lastRampStep_ = 0;
    quint64 lastAiRead_ = 0;
};
