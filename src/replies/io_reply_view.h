#pragma once

#include "io_panel/io_channels.h"

#include <QByteArray>
#include <QObject>
#include <array>

class Lamp;
class QLineEdit;

// The I/O panel's controls that its reads' replies go into.
struct IoReplyControls {
    QLineEdit* Text23 = nullptr;                                  // the shared value box
    std::array<QLineEdit*, kAnalogChannels.size()> analogBoxes{}; // in kAnalogChannels order
    std::array<Lamp*, kDigitalInputs> inputLamps{};               // DI_0 .. DI_7
    std::array<DigitalOutputControls, kDigitalOutputs.size()> outputs{};
};

// Puts a function-03 reply into the I/O panel.
class IoReplyView : public QObject {
    Q_OBJECT
public:
    explicit IoReplyView(const IoReplyControls& controls, QObject* parent = nullptr);

    // Shows `reply` when `code` is one of the panel's reads (an analog channel, the
    // four-register replies under kSetupBaudrate and kSetupConfigure, the input or output word);
    // returns whether it was.
    bool show(qint16 code, const QByteArray& reply);

signals:
    // An analog channel's value went into its box (channel: its position in kAnalogChannels).
    void analogShown(std::size_t channel, double value);

private:
    void showAnalog(std::size_t channel);
    quint16 sharedValue() const;
    void showFourRegisters(const std::array<std::size_t, 4>& channels, QByteArrayView reply);
    void showInputs();
    void showOutputs();

    IoReplyControls ui_;
};
