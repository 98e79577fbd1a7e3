#pragma once

#include "window/pages/io_panel/io_channels.h"
#include "window/pages/io_panel/output_test_steps.h"

#include <QObject>

class IoReplyView;
class Transmitter;

// The outputs' buttons and lamps, in kDigitalOutputs order, and the two reads' buttons.
struct DigitalIoControls {
    std::array<DigitalOutputControls, kDigitalOutputs.size()> outputs{};
    QPushButton* Command19 = nullptr; // "Read DI"
    QPushButton* Command55 = nullptr; // "Read DO"
};

// The eight digital outputs, switched one at a time with a coil write, and the reads of the
// output and input words. An output's believed state is its button's caption.
class DigitalIo : public QObject, public OutputTestSteps {
    Q_OBJECT
public:
    DigitalIo(const DigitalIoControls& controls, Transmitter& tx, IoReplyView& view,
              QObject* parent = nullptr);

    void Command21_Click() { click(0); } // DO_0
    void Command22_Click() { click(1); } // DO_1
    void Command10_Click() { click(2); } // DO_2
    void Command9_Click() { click(3); }  // DO_3
    void Command82_Click() { click(4); } // DO_4
    void Command81_Click() { click(5); } // DO_5
    void Command79_Click() { click(6); } // DO_6
    void Command80_Click() { click(7); } // DO_7
    void Command19_Click();              // "Read DI"
    void Command55_Click();              // "Read DO"

    // The steps that the automatic test repeats; they leave the test running. Each returns its
    // request's reply to come.
    DeviceReply* toggle(quint8 deviceId, std::size_t output) override;
    DeviceReply* readInputs(quint8 deviceId) override;

    // Every button back to its switch-on caption with a black lamp; nothing is sent.
    void showAllSwitchedOff() override;

signals:
    // Sent before a request that takes over from the automatic output test.
    void automaticTestStopRequested();

private:
    void click(std::size_t output);

    DigitalIoControls ui_;
    Transmitter& tx_;
    IoReplyView& view_;
};
