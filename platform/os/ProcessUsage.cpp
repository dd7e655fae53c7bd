/*
 * The measurements ask the system afresh on each call and keep no state: the resident size covers
 * the whole process, while CPU time and minor faults belong to the calling thread alone.
 */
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
    // statm counts pages, so 2500 resident pages of 4096 bytes give 10240000 bytes.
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

} // namespace platform
