// Counts the program's heap allocations through the global operator new
// (every form is replaced in HeapCounter.cpp, so allocation and release
// always pair up, also under the sanitizers).
#pragma once

#include <cstddef>

// Allocations made since the program started.
size_t HeapAllocations();
