#pragma once

#include "devsim/simulated_line.h"

// The line settings that a pseudo-terminal's termios hold. Measured on Linux: the master end reads
// the same termios as the slave end that a serial program opens and sets; the rate is kept
// exactly (also one without a Bnnn constant, such as 14400), and so are two stop bits and the
// odd-parity flag; but the kernel forces 8 data bits and clears the parity-enable flag, so that
// even parity and fewer data bits leave no trace.
namespace pty_termios {

// What the end at `descriptor` is set to. Odd parity is read from the odd-parity flag alone,
// since the enable flag never stays set on a pseudo-terminal.
SimulatedLine read(int descriptor);

// Sets the end at `descriptor` to `line`, as far as a pseudo-terminal carries it.
void apply(int descriptor, const SimulatedLine& line);

} // namespace pty_termios
