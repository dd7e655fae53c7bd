// What the running process uses, for measurements of long play.
#pragma once

#include <cstddef>

namespace platform {

// Bytes of the process's memory resident in RAM now; 0 when unknown.
size_t ResidentBytes();

// Seconds of CPU time the calling thread has used.
double ThreadCpuSeconds();

} // namespace platform
