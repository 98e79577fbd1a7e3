/*
 * Reads this process's memory from the system: the current resident set from /proc/self/statm
 * times the page size, and the peak from getrusage.
 */
#include "process_memory.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace process_memory {

qint64 residentBytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        // The second statm field is the resident page count; a file that cannot be opened or read
        // gives 0 bytes.
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return qint64(resident) * ::sysconf(_SC_PAGESIZE);
}

qint64 peakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024; // kibibytes on Linux
}

} // namespace process_memory
