/*
 * Runs two timer-paced analog sequences: "Auto VO/AO" writes one voltage set-point to VO0 or VO1
 * on each Timer2 tick, and "AI Auto read" hands one analog channel per Timer3 tick to the
 * AnalogReader. A click toggles its sequence's timer on or off. Each tick first skips itself while
 * that sequence's last reply is unfinished, then asks the Transmitter for a device ID, advances
 * its step counter in the shared SequenceSteps and clears the traffic log when the counter wraps
 * to 0. The ramp counts with sequenceStep, which the automatic test advances too.
 */
#include "window/pages/io_panel/analog_sequences.h"

#include "device/device_requests.h"
#include "link/device_session.h"
#include "window/connection/transmitter.h"
#include "window/pages/io_panel/analog_outputs.h"
#include "window/pages/io_panel/analog_reader.h"
#include "window/pages/io_panel/automatic_test.h"
#include "window/pages/io_panel/io_channels.h"
#include "window/views/traffic_log.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// Step s sets (s / 2) * 1000 mV, so steps 0..21 give 0..10000 mV; even steps drive VO0 and odd
// steps VO1. For example, step 7 sets VO1 to 3000 mV.
constexpr qint16 kRampCycle = 22; // VO0 and VO1 in turn, each 0, 1000, .. 10000 mV
constexpr qint16 kMillivoltsPerStep = 1000;
// One step per analog channel, so the read wraps to channel 0 after the last current channel.
constexpr qint16 kAiCycle = qint16(kAnalogChannels.size());

} // namespace

AnalogSequences::AnalogSequences(const AnalogSequenceControls& controls, Transmitter& tx,
                                 TrafficLog& log, AnalogReader& inputs, SequenceSteps& steps,
                                 QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), log_(log), inputs_(inputs), steps_(steps) {
    connect(ui_.Command68, &QPushButton::clicked, this, &AnalogSequences::Command68_Click);
    connect(ui_.Timer2, &QTimer::timeout, this, &AnalogSequences::Timer2_Timer);
    connect(ui_.Command83, &QPushButton::clicked, this, &AnalogSequences::Command83_Click);
    connect(ui_.Timer3, &QTimer::timeout, this, &AnalogSequences::Timer3_Timer);
}

void AnalogSequences::Command68_Click() {
    if (!tx_.portOpenOrSay())
        return;
    // A click while the ramp runs only stops it; the interval box is not read then.
    if (ui_.Timer2->isActive()) {
        // The outputs keep the last values written.
        ui_.Timer2->stop();
        ui_.Command68->setText(QStringLiteral("Auto VO/AO"));
        return;
    }
    bool whole = false;
    // toInt fails on text such as "1.5", "abc" or an empty box, so whole stays false and the ramp
    // is refused.
    const int interval = ui_.Text61->text().trimmed().toInt(&whole);
    if (!whole || interval < 1 || interval > 65535) {
        ui_.statusBar->showMessage(
            QStringLiteral("Interval \"%1\" refused: enter whole milliseconds 1..65535; Auto "
                           "VO/AO not started")
                .arg(ui_.Text61->text()));
        return;
    }
    // (21 + 1) % 22 is 0, so the first tick writes VO0 at 0 mV, unless automatic-test ticks move
    // the shared counter first.
    steps_.sequenceStep = kRampCycle - 1; // the first tick performs step 0
    ui_.Timer2->setInterval(interval);
    ui_.Timer2->start();
    ui_.Command68->setText(QStringLiteral("Stop VO/AO"));
}

void AnalogSequences::Timer2_Timer() {
    // The QPointer turns null once the reply object is gone, and then the tick goes ahead.
    if (lastRampStep_ && !lastRampStep_->isFinished())
        return; // a slow device is not flooded
    const auto id = tx_.requestDeviceId();
    // Without a device ID nothing is sent and the counter keeps its value, so the next tick
    // retries the same step.
    if (!id)
        return; // the step does not advance
    steps_.sequenceStep = qint16((steps_.sequenceStep + 1) % kRampCycle);
    if (steps_.sequenceStep == 0)
        log_.clear();
    // Example: step 5 gives (5 / 2) * 1000 = 2000 mV on VO1, and the AO1 box shows 4000.
    const int millivolts = (steps_.sequenceStep / 2) * kMillivoltsPerStep;
    const bool vo0 = steps_.sequenceStep % 2 == 0;
    QLineEdit* voltage = vo0 ? ui_.Text58 : ui_.Text57;
    QLineEdit* current = vo0 ? ui_.Text59 : ui_.Text60;
    // The matching current set-point is only shown; "Setup AO0"/"Setup AO1" would send it.
    voltage->setText(QString::number(millivolts));
    current->setText(QString::number(2 * millivolts));
    // The box holds the number just written, at most 10000, so outputValue yields a value for it.
    lastRampStep_ = tx_.send(device_requests::write(*id, outputRegister(vo0 ? "VO0" : "VO1"),
                                                    *outputValue(voltage->text())));
}

void AnalogSequences::Command83_Click() {
    if (!tx_.portOpenOrSay())
        return;
    if (ui_.Timer3->isActive()) {
        ui_.Timer3->stop();
        ui_.Command83->setText(QStringLiteral("AI Auto read"));
        return;
    }
    // (kAiCycle - 1 + 1) % kAiCycle is 0, so the first tick reads the first channel.
    steps_.aiReadStep = kAiCycle - 1; // the first tick reads V_0
    // Text61 sets only Timer2's interval; Timer3 runs at whatever interval it already has.
    ui_.Timer3->start();
    ui_.Command83->setText(QStringLiteral("AI Stop read"));
}

void AnalogSequences::Timer3_Timer() {
    if (lastAiRead_ && !lastAiRead_->isFinished())
        return; // a slow device is not flooded
    if (!tx_.requestDeviceId())
        return; // the step does not advance
    steps_.aiReadStep = qint16((steps_.aiReadStep + 1) % kAiCycle);
    if (steps_.aiReadStep == 0)
        log_.clear();
    // read may return nullptr when nothing went out; the next tick then proceeds without waiting.
    lastAiRead_ = inputs_.read(kAnalogChannels[std::size_t(steps_.aiReadStep)]);
}

// Nothing is sent and neither step counter is reset, so a restart sets its own starting step.
void AnalogSequences::stop() {
    ui_.Timer2->stop();
    ui_.Command68->setText(QStringLiteral("Auto VO/AO"));
    ui_.Timer3->stop();
    ui_.Command83->setText(QStringLiteral("AI Auto read"));
}
