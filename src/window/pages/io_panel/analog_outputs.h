#pragma once

#include <QObject>
#include <QtGlobal>
#include <optional>

class QLineEdit;
class QPushButton;
class QStatusBar;
class Transmitter;
struct OutputScale;

// Each output's value box and "Setup" button.
struct AnalogOutputControls {
    QStatusBar* statusBar = nullptr;
    QLineEdit* Text58 = nullptr; // VO0
    QLineEdit* Text57 = nullptr; // VO1
    QLineEdit* Text59 = nullptr; // AO0
    QLineEdit* Text60 = nullptr; // AO1
    QPushButton* Command65 = nullptr;
    QPushButton* Command64 = nullptr;
    QPushButton* Command66 = nullptr;
    QPushButton* Command67 = nullptr;
};

// The two voltage outputs (millivolts) and two current outputs (microamperes), each set from its
// value box with one register write.
class AnalogOutputs : public QObject {
    Q_OBJECT
public:
    AnalogOutputs(const AnalogOutputControls& controls, Transmitter& tx, QObject* parent = nullptr);

    void Command65_Click(); // "Setup VO0"
    void Command64_Click(); // "Setup VO1"
    void Command66_Click(); // "Setup AO0"
    void Command67_Click(); // "Setup AO1"

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();

private:
    void setup(QLineEdit* box, const OutputScale& scale);

    AnalogOutputControls ui_;
    Transmitter& tx_;
};

// The register value of a typed output value (1500 gives 1500); nothing when it is not a whole
// number in 0..highest. A fraction is refused rather than rounded: "1.5" was most likely meant as
// volts, not as 2 mV.
std::optional<quint16> outputValue(const QString& typed, qint64 highest = 0xFFFF);

// The register of an output by its name ("VO0", "AO1").
quint16 outputRegister(const char* name);
