#pragma once

// SIGINT and SIGTERM turned into a readable descriptor, so that a poll() loop can end cleanly on
// them instead of dying inside a system call with the port link left behind.
class StopSignals {
public:
    // Throws std::runtime_error when the descriptor cannot be made.
    StopSignals();
    // Restores the default handling.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once either signal has arrived.
    int descriptor() const { return readEnd_; }

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};
