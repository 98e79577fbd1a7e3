#pragma once

#include "link/exchange.h"
#include "window/pages/io_panel/io_channels.h"

#include <QByteArrayView>
#include <QObject>
#include <array>
#include <optional>

class Lamp;
class QLineEdit;

// The I/O panel's controls that its reads' answers go into.
struct IoReplyControls {
    QLineEdit* Text23 = nullptr;                                  // the shared value box
    std::array<QLineEdit*, kAnalogChannels.size()> analogBoxes{}; // in kAnalogChannels order
    std::array<Lamp*, kDigitalInputs> inputLamps{};               // DI_0 .. DI_7
    std::array<DigitalOutputControls, kDigitalOutputs.size()> outputs{};
};

// Puts decoded I/O values into the panel.
class IoReplyView : public QObject {
    Q_OBJECT
public:
    explicit IoReplyView(const IoReplyControls& controls, QObject* parent = nullptr);

    // An analog register into its channel's box (channel: its position in kAnalogChannels).
    void showAnalog(std::size_t channel, quint16 value);
    void showInputs(quint16 word);
    void showOutputs(quint16 word);
    // Four registers of a reply into four channels' boxes; a register that the reply does not
    // carry gives its box the one before it again (the reply's CRC is no register), and the
    // shared value box shows the last.
    void showFourRegisters(const std::array<std::size_t, 4>& channels, QByteArrayView reply);

signals:
    // An analog channel's value went into its box (channel: its position in kAnalogChannels).
    void analogShown(std::size_t channel, double value);

private:
    IoReplyControls ui_;
};
