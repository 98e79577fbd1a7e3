#pragma once

#include <QtGlobal>

// This process's memory as the system counts it (POSIX only).
namespace process_memory {

// Resident set now, in bytes (/proc/self/statm).
qint64 residentBytes();

// Largest resident set so far, in bytes (getrusage).
qint64 peakResidentBytes();

} // namespace process_memory
