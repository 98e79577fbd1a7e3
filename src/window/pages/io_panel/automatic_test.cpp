#include "window/pages/io_panel/automatic_test.h"

#include "link/device_session.h"
#include "window/connection/transmitter.h"
#include "window/pages/io_panel/output_test_steps.h"
#include "window/views/traffic_log.h"

#include <QPushButton>
#include <QTimer>

namespace {

constexpr qint16 kCycle = 9; // eight toggles, then the input read
constexpr qint16 kReadInputsStep = 8;

} // namespace

AutomaticTest::AutomaticTest(const AutomaticTestControls& controls, Transmitter& tx,
                             TrafficLog& log, OutputTestSteps& digital, SequenceSteps& steps,
                             QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx), log_(log), digital_(digital), steps_(steps) {
    connect(ui_.Command7, &QPushButton::clicked, this, &AutomaticTest::Command7_Click);
    connect(ui_.Timer1, &QTimer::timeout, this, &AutomaticTest::Timer1_Timer);
}

void AutomaticTest::Command7_Click() {
    if (!tx_.portOpenOrSay())
        return;
    if (ui_.Timer1->isActive()) {
        // The device's outputs stay as the last steps left them.
        stop();
        digital_.showAllSwitchedOff();
        return;
    }
    steps_.sequenceStep = kCycle - 1; // the first tick performs step 0
    ui_.Timer1->start();
    ui_.Command7->setText(QStringLiteral("Stop test"));
}

void AutomaticTest::Timer1_Timer() {
    // A slow device is not flooded: while the last step's request waits, this tick is skipped.
    if (lastStep_ && !lastStep_->isFinished())
        return;
    const auto id = tx_.requestDeviceId();
    if (!id)
        return; // the step does not advance; the timer keeps running
    steps_.sequenceStep = qint16((steps_.sequenceStep + 1) % kCycle);
    if (steps_.sequenceStep == 0)
        log_.clear();
    if (steps_.sequenceStep == kReadInputsStep)
        lastStep_ = digital_.readInputs(*id);
    else
        lastStep_ = digital_.toggle(*id, std::size_t(steps_.sequenceStep));
}

void AutomaticTest::stop() {
    ui_.Timer1->stop();
    ui_.Command7->setText(QStringLiteral("Auto test"));
}
