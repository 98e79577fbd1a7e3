/*
 * Each of the four setup buttons checks its box against its output's scale. A whole number in
 * range stops the automatic test and is written to the output's register. Anything else leaves a
 * status-bar message saying what to enter, and nothing is sent. The register address is found by
 * the output's name in registers::kTable.
 */
#include "window/pages/io_panel/analog_outputs.h"

#include "device/device_requests.h"
#include "frame/number_text.h"
#include "window/connection/transmitter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>

// What one output's box takes: whole units of the output, up to its full scale.
struct OutputScale {
    const char* name;
    const char* unit;
    const char* unitWords;
    const char* example; // how a value in the unit reads in the larger unit
    qint64 highest;
};

namespace {

// The two voltage outputs share a scale, as do the two current outputs. `name` is also the
// register's name in kTable.
constexpr OutputScale kVoltage0{"VO0", "mV", "millivolts", "1500 means 1.5 V", 10000};
constexpr OutputScale kVoltage1{"VO1", "mV", "millivolts", "1500 means 1.5 V", 10000};
constexpr OutputScale kCurrent0{"AO0", "µA", "microamperes", "1500 means 1.5 mA", 20000};
constexpr OutputScale kCurrent1{"AO1", "µA", "microamperes", "1500 means 1.5 mA", 20000};

} // namespace

// Refuses text that does not parse, or that is fractional, negative or above `highest`. Example
// with highest 10000: "1500" gives 1500, while "1.5", "-1" and "10001" give nullopt.
std::optional<quint16> outputValue(const QString& typed, qint64 highest) {
    const auto value = number_text::parse(typed);
    if (!value || *value != std::floor(*value) || *value < 0 || *value > double(highest))
        return std::nullopt;
    return quint16(*value);
}

// Returns the first voltage- or current-output register with that name, or 0 when none matches.
quint16 outputRegister(const char* name) {
    for (const registers::Register& r : registers::kTable) {
        if ((r.value == registers::VoltageOutput || r.value == registers::CurrentOutput) &&
            QLatin1String(r.name) == QLatin1String(name))
            return r.address;
    }
    return 0;
}

AnalogOutputs::AnalogOutputs(const AnalogOutputControls& controls, Transmitter& tx, QObject* parent)
    : QObject(parent), ui_(controls), tx_(tx) {
    connect(ui_.Command65, &QPushButton::clicked, this, &AnalogOutputs::Command65_Click);
    connect(ui_.Command64, &QPushButton::clicked, this, &AnalogOutputs::Command64_Click);
    connect(ui_.Command66, &QPushButton::clicked, this, &AnalogOutputs::Command66_Click);
    connect(ui_.Command67, &QPushButton::clicked, this, &AnalogOutputs::Command67_Click);
}

void AnalogOutputs::Command65_Click() {
    setup(ui_.Text58, kVoltage0);
}

void AnalogOutputs::Command64_Click() {
    setup(ui_.Text57, kVoltage1);
}

void AnalogOutputs::Command66_Click() {
    setup(ui_.Text59, kCurrent0);
}

void AnalogOutputs::Command67_Click() {
    setup(ui_.Text60, kCurrent1);
}

// The device ID is checked before the value, so with no ID the box is not read at all.
void AnalogOutputs::setup(QLineEdit* box, const OutputScale& scale) {
    const auto id = tx_.requestDeviceId();
    if (!id)
        return;
    const QString typed = box->text();
    const auto value = outputValue(typed, scale.highest);
    if (!value) {
        // A fraction most likely means the value was typed in volts or milliamperes.
        const auto number = number_text::parse(typed);
        const bool fraction = number && *number != std::floor(*number);
        const QString name = QString::fromUtf8(scale.name);
        const QString hint = fraction ? QStringLiteral("%1 is in %2: %3; ")
                                            .arg(name, QString::fromUtf8(scale.unit),
                                                 QString::fromUtf8(scale.example))
                                      : QString();
        // The hint ends in "; " so it runs into "enter". Example: "1.5" in VO0's box gives: VO0
        // "1.5" refused: VO0 is in mV: 1500 means 1.5 V; enter whole millivolts 0..10000; nothing
        // was sent.
        ui_.statusBar->showMessage(
            QStringLiteral("%1 \"%2\" refused: %3enter whole %4 0..%5; nothing was sent")
                .arg(name, typed, hint, QString::fromUtf8(scale.unitWords))
                .arg(scale.highest));
        return;
    }
    // The test is stopped only after the value passes, so a refused value leaves it running.
    emit automaticTestStopRequested();
    tx_.send(device_requests::write(*id, outputRegister(scale.name), *value));
}
