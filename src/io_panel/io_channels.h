#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

class Lamp;
class QPushButton;

// The I/O panel's channels: what each is called and which register it is.

struct DigitalOutput {
    const char* name; // "DO_0": captions "DO_0 ON" (switches on) and "DO_0 OFF"
    const char* coil; // coil address written by the toggle
};

inline constexpr std::array<DigitalOutput, 8> kDigitalOutputs = {{
    {"DO_0", "0020"},
    {"DO_1", "0021"},
    {"DO_2", "0022"},
    {"DO_3", "0023"},
    {"DO_4", "0024"},
    {"DO_5", "0025"},
    {"DO_6", "0026"},
    {"DO_7", "0027"},
}};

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

struct AnalogChannel {
    const char* name;
    const char* registerText; // as written to the address box; V_6 and I_6 in lower case
    qint16 code;              // the read's request code
};

// In the order that the AI auto read visits them: V_0..V_7, then I_0..I_7.
inline constexpr std::array<AnalogChannel, 16> kAnalogChannels = {{
    {"V_0", "0004", 0},
    {"V_1", "0008", 1},
    {"V_2", "000C", 2},
    {"V_3", "0010", 3},
    {"V_4", "0064", 13},
    {"V_5", "0068", 14},
    {"V_6", "006c", 15},
    {"V_7", "0070", 16},
    {"I_0", "0005", 4},
    {"I_1", "0009", 5},
    {"I_2", "000D", 6},
    {"I_3", "0011", 7},
    {"I_4", "0065", 17},
    {"I_5", "0069", 18},
    {"I_6", "006d", 19},
    {"I_7", "0071", 20},
}};

// The position of `channel` in kAnalogChannels.
inline std::size_t analogIndex(const AnalogChannel& channel) {
    return std::size_t(&channel - kAnalogChannels.data());
}

// The analog channel whose read sets `code`, or none.
inline const AnalogChannel* analogRead(qint16 code) {
    for (const AnalogChannel& channel : kAnalogChannels) {
        if (channel.code == code)
            return &channel;
    }
    return nullptr;
}

// The channels whose boxes a four-register reply fills under the settings codes
// (request_code::kSetupBaudrate: V_0..V_3, request_code::kSetupConfigure: I_0..I_3).
inline constexpr std::array<std::size_t, 4> kVoltageChannels = {0, 1, 2, 3};
inline constexpr std::array<std::size_t, 4> kCurrentChannels = {8, 9, 10, 11};
