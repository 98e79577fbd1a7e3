#pragma once

// The programs' memory holds LoRaWAN keys: a crash must not write it to a core dump.
namespace keys_in_memory {

// Turns core dumps off for this process (no core file, and not dumpable by the system's crash
// handler either). Called first thing in each program; does nothing where there are none.
void keepOutOfCoreDumps();

} // namespace keys_in_memory
