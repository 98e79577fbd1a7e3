#pragma once

#include "device/registers.h"

#include <QString>
#include <QtGlobal>
#include <array>

class Lamp;
class QPushButton;

// The I/O panel's channels, as the register table lists them.

// DO_0 .. DO_7: captions "DO_0 ON" (switches on) and "DO_0 OFF"; each its own coil.
using DigitalOutput = registers::Register;
inline constexpr auto kDigitalOutputs = registers::copies<registers::OutputSwitch>();

// The widgets of one digital output: its toggle button and its lamp.
struct DigitalOutputControls {
    QPushButton* button = nullptr;
    Lamp* lamp = nullptr;
};

// "DO_3 ON" or "DO_3 OFF".
inline QString outputCaption(const DigitalOutput& output, bool switchOn) {
    return QLatin1String(output.name) + (switchOn ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
}

// DI_0 .. DI_7.
inline constexpr std::size_t kDigitalInputs = 8;

// The analog inputs in the order that the AI auto read visits them: V_0..V_7, then I_0..I_7.
using AnalogChannel = registers::Register;
inline constexpr auto kAnalogChannels = [] {
    constexpr auto voltages = registers::copies<registers::Voltage>();
    constexpr auto currents = registers::copies<registers::Current>();
    std::array<AnalogChannel, voltages.size() + currents.size()> channels{};
    for (std::size_t i = 0; i < voltages.size(); ++i)
        channels[i] = voltages[i];
    for (std::size_t i = 0; i < currents.size(); ++i)
        channels[voltages.size() + i] = currents[i];
    return channels;
}();

// The position of `channel` in kAnalogChannels.
inline std::size_t analogIndex(const AnalogChannel& channel) {
    return std::size_t(&channel - kAnalogChannels.data());
}

// The channels whose boxes a hand-made frame's four-register answer fills after "Setup Baudrate"
// (V_0..V_3) and after "Setup Configure" (I_0..I_3).
inline constexpr std::array<std::size_t, 4> kVoltageChannels = {0, 1, 2, 3};
inline constexpr std::array<std::size_t, 4> kCurrentChannels = {8, 9, 10, 11};
