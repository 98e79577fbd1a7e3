#include "devsim/input_signals.h"

#include <array>
#include <cmath>
#include <numbers>

namespace input_signals {

namespace {

// Channel n's voltage register; its current register is the next one.
constexpr std::array<quint16, 8> kVoltageRegisters = {0x0004, 0x0008, 0x000C, 0x0010,
                                                      0x0064, 0x0068, 0x006C, 0x0070};

struct Swing {
    double middle;
    double amplitude;
    double firstPeriodMs; // channel n's period is this plus n steps
    double periodStepMs;
};

// Voltages 0..10000 mV, currents 0..20000 uA; the swings stay well inside both ranges.
constexpr Swing kVoltage{5000, 3500, 30000, 4000};
constexpr Swing kCurrent{12000, 6000, 40000, 5000};

quint16 valueOn(const Swing& swing, int channel, qint64 elapsedMs) {
    const double period = swing.firstPeriodMs + channel * swing.periodStepMs;
    const double phase = 0.7 * channel;
    const double angle = 2 * std::numbers::pi * double(elapsedMs) / period + phase;
    return quint16(std::lround(swing.middle + swing.amplitude * std::sin(angle)));
}

} // namespace

std::optional<quint16> reading(quint16 address, qint64 elapsedMs) {
    for (int channel = 0; channel < int(kVoltageRegisters.size()); ++channel) {
        if (address == kVoltageRegisters[channel])
            return valueOn(kVoltage, channel, elapsedMs);
        if (address == kVoltageRegisters[channel] + 1)
            return valueOn(kCurrent, channel, elapsedMs);
    }
    return std::nullopt;
}

} // namespace input_signals
