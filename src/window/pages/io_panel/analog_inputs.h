#pragma once

#include "window/pages/io_panel/analog_reader.h"
#include "window/pages/io_panel/io_channels.h"

#include <QObject>

class IoReplyView;
class QPushButton;
class Transmitter;

// The read button of each analog channel, in kAnalogChannels order.
struct AnalogInputControls {
    std::array<QPushButton*, kAnalogChannels.size()> readButtons{};
};

// The sixteen analog input reads, one button per channel; the reply shows in the box beside it.
// A read leaves a running automatic test running.
class AnalogInputs : public QObject, public AnalogReader {
    Q_OBJECT
public:
    AnalogInputs(const AnalogInputControls& controls, Transmitter& tx, IoReplyView& view,
                 QObject* parent = nullptr);

    void Command11_Click() { read(kAnalogChannels[0]); }  // V_0
    void Command12_Click() { read(kAnalogChannels[1]); }  // V_1
    void Command13_Click() { read(kAnalogChannels[2]); }  // V_2
    void Command14_Click() { read(kAnalogChannels[3]); }  // V_3
    void Command78_Click() { read(kAnalogChannels[4]); }  // V_4
    void Command77_Click() { read(kAnalogChannels[5]); }  // V_5
    void Command76_Click() { read(kAnalogChannels[6]); }  // V_6
    void Command75_Click() { read(kAnalogChannels[7]); }  // V_7
    void Command15_Click() { read(kAnalogChannels[8]); }  // I_0
    void Command16_Click() { read(kAnalogChannels[9]); }  // I_1
    void Command17_Click() { read(kAnalogChannels[10]); } // I_2
    void Command18_Click() { read(kAnalogChannels[11]); } // I_3
    void Command73_Click() { read(kAnalogChannels[12]); } // I_4
    void Command72_Click() { read(kAnalogChannels[13]); } // I_5
    void Command71_Click() { read(kAnalogChannels[14]); } // I_6
    void Command70_Click() { read(kAnalogChannels[15]); } // I_7

    // Returns the read's reply to come, nullptr when nothing was sent.
    DeviceReply* read(const AnalogChannel& channel) override;

private:
    AnalogInputControls ui_;
    Transmitter& tx_;
    IoReplyView& view_;
};
