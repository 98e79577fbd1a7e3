#pragma once

// What tarvex-cli's exit status tells a script.
enum class ExitStatus {
    Done = 0,
    BadInput = 1,   // bad usage, a bad option value or a bad FILE; nothing was sent
    PortFailed = 2, // the port could not be opened, or went away
    OutputLost = 2, // what was printed or written to a file could not be written
    NoAnswer = 3,   // no reply within the time-out, an exception reply, or a garbled reply
    ReadBackDiffers = 4,
    AlreadyProgrammed = 5, // provision: the node is one the job lists as programmed
    NothingLeft = 6,       // provision: every row is programmed or held by another bench
};

inline int exitCode(ExitStatus status) {
    return static_cast<int>(status);
}
