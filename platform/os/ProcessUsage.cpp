#include "platform/os/ProcessUsage.h"

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <fstream>

namespace platform {

size_t ResidentBytes()
{
    // statm: total program size, then the resident pages.
    std::ifstream in("/proc/self/statm");
    size_t total = 0;
    size_t resident = 0;
    if (!(in >> total >> resident))
        return 0;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long ThreadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

void ReturnFreeMemory() { malloc_trim(0); }

void KeepLargeBlocksOffTheHeap()
{
    constexpr int kLargeBlock = 256 << 10;
    // Setting the threshold also turns off its raising. The top of the heap
    // then goes back to the system past the trim threshold, whose default
    // (128 KiB) would shrink and grow the heap within a frame's allocations.
    constexpr int kKeptTop = 8 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptTop);
}

} // namespace platform
