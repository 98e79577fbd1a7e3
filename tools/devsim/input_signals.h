#pragma once

#include <QtGlobal>
#include <optional>

// The analog inputs of a test bench: each channel swings slowly around the middle of its range, on
// a sine of its own period and phase, so that readings change visibly over tens of seconds and no
// two channels show the same value.
namespace input_signals {

// The reading of the input register at `address` `elapsedMs` after the device started, in mV for
// the voltages and uA for the currents; nothing when `address` is no analog input.
std::optional<quint16> reading(quint16 address, qint64 elapsedMs);

} // namespace input_signals
