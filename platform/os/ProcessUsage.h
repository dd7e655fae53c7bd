// What the running process uses, for measurements of long play, and the
// heap's free memory given back to the system.
#pragma once

#include <cstddef>

namespace platform {

// Bytes of the process's memory resident in RAM now; 0 when unknown.
size_t ResidentBytes();

// Seconds of CPU time the calling thread has used.
double ThreadCpuSeconds();

// Page faults the calling thread has taken that needed no disk read: the
// first touch of memory that is new to the process or was given back.
long ThreadMinorFaults();

// Gives the heap's free pages back to the system: a mode that ends frees
// its working set in pieces among blocks still in use, which the allocator
// otherwise keeps resident, so that long play would hold the memory of its
// largest modes. Costs a walk of the heap and faults when the pages are used
// again: for the ends of modes, not for frames.
void ReturnFreeMemory();

} // namespace platform
