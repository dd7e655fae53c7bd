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

// Sets the heap's policy for long play, once at start-up: blocks of 256 KiB
// and more (a floor's textures, meshes, maps and the driver's buffers; a
// floor allocates some 50 MB that live only as long as it) are mapped on
// their own and given back when freed. In the heap, the few blocks that
// outlive a floor land above them and pin every floor's pages, and the
// allocator's default raises its threshold past the first large block it
// frees, so that long play held more of its floors' memory as it went (some
// 50 MB more after 30 floors).
void KeepLargeBlocksOffTheHeap();

} // namespace platform
