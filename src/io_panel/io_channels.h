#pragma once

#include "main_window/controls.h"

#include <QString>
#include <QtGlobal>
#include <array>

// The I/O panel's channels and the controls that belong to each.

struct DigitalOutput {
    const char* name; // "DO_0": captions "DO_0 ON" (switches on) and "DO_0 OFF"
    const char* coil; // coil address written by the toggle
    QPushButton* Controls::*button;
    Lamp* Controls::*lamp;
};

inline constexpr std::array<DigitalOutput, 8> kDigitalOutputs = {{
    {"DO_0", "0020", &Controls::Command21, &Controls::Shape5},
    {"DO_1", "0021", &Controls::Command22, &Controls::Shape6},
    {"DO_2", "0022", &Controls::Command10, &Controls::Shape7},
    {"DO_3", "0023", &Controls::Command9, &Controls::Shape8},
    {"DO_4", "0024", &Controls::Command82, &Controls::Shape16},
    {"DO_5", "0025", &Controls::Command81, &Controls::Shape15},
    {"DO_6", "0026", &Controls::Command79, &Controls::Shape14},
    {"DO_7", "0027", &Controls::Command80, &Controls::Shape13},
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

inline constexpr std::size_t kDigitalInputs = 8;

// The lamp of DI_0 .. DI_7, each below its caption (DI_2 is Shape4, DI_3 is Shape3).
inline constexpr std::array<Lamp * Controls::*, kDigitalInputs> kDigitalInputLamps = {
    &Controls::Shape1,  &Controls::Shape2,  &Controls::Shape4, &Controls::Shape3,
    &Controls::Shape12, &Controls::Shape11, &Controls::Shape9, &Controls::Shape10};

struct AnalogChannel {
    const char* name;
    const char* registerText; // as written to the address box; V_6 and I_6 in lower case
    qint16 code;              // the read's request code
    QPushButton* Controls::*button;
    QLineEdit* Controls::*box;
};

// In the order that the AI auto read visits them: V_0..V_7, then I_0..I_7.
inline constexpr std::array<AnalogChannel, 16> kAnalogChannels = {{
    {"V_0", "0004", 0, &Controls::Command11, &Controls::Text15},
    {"V_1", "0008", 1, &Controls::Command12, &Controls::Text16},
    {"V_2", "000C", 2, &Controls::Command13, &Controls::Text17},
    {"V_3", "0010", 3, &Controls::Command14, &Controls::Text18},
    {"V_4", "0064", 13, &Controls::Command78, &Controls::Text69},
    {"V_5", "0068", 14, &Controls::Command77, &Controls::Text68},
    {"V_6", "006c", 15, &Controls::Command76, &Controls::Text67},
    {"V_7", "0070", 16, &Controls::Command75, &Controls::Text66},
    {"I_0", "0005", 4, &Controls::Command15, &Controls::Text19},
    {"I_1", "0009", 5, &Controls::Command16, &Controls::Text20},
    {"I_2", "000D", 6, &Controls::Command17, &Controls::Text21},
    {"I_3", "0011", 7, &Controls::Command18, &Controls::Text22},
    {"I_4", "0065", 17, &Controls::Command73, &Controls::Text65},
    {"I_5", "0069", 18, &Controls::Command72, &Controls::Text64},
    {"I_6", "006d", 19, &Controls::Command71, &Controls::Text63},
    {"I_7", "0071", 20, &Controls::Command70, &Controls::Text62},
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

// The channels whose boxes a four-register reply fills under the settings codes 8 and 9: V_0..V_3
// and I_0..I_3.
inline constexpr std::array<std::size_t, 4> kVoltageChannels = {0, 1, 2, 3};
inline constexpr std::array<std::size_t, 4> kCurrentChannels = {8, 9, 10, 11};
