/*
 * Answers processor, memory and system questions from sysconf, sysinfo, uname, the scheduler and
 * small text files under /proc, /sys and /etc. Every call asks the system afresh and no results
 * are kept between calls. Where a source can't be read, most queries fall back to a coarser
 * answer: the core count becomes the logical processor count, and available memory becomes free
 * plus buffer memory. The file readers report a missing entry to their callers, which choose the
 * fallback.
 */
#include "platform/win32/SystemInfo.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <utility>

#include "platform/os/TextEncoding.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#undef __cpuid // <cpuid.h> has a macro of that name with another signature
#define TAMARO_X86 1
#endif

void __cpuid(int info[4], int function)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
#ifdef TAMARO_X86
    // The subleaf is fixed at 0, since the signature has no room for one. Without this line the
    // four zeros above are the answer.
    __cpuid_count(static_cast<unsigned>(function), 0, a, b, c, d);
#endif
    info[0] = static_cast<int>(a);
    info[1] = static_cast<int>(b);
    info[2] = static_cast<int>(c);
    info[3] = static_cast<int>(d);
}

// clang knows __rdtsc as a built-in of its own.
#if !__has_builtin(__rdtsc)
unsigned long long __rdtsc()
{
#ifdef TAMARO_X86
    return __builtin_ia32_rdtsc();
#else
    return 0;
#endif
}
#endif

void GetNativeSystemInfo(SYSTEM_INFO* info)
{
    if (info == nullptr)
        return;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, so the count is held to at least 1; CountPhysicalCores relies
    // on this as its fallback.
    info->dwNumberOfProcessors = online > 0 ? static_cast<DWORD>(online) : 1;
}

namespace {

// A "Name:  1234 kB" line of /proc/meminfo in bytes; nothing when absent.
bool ReadMemInfoBytes(const char* name, ULONGLONG* bytes)
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long kilobytes = 0;
    std::string unit;
    while (in >> key >> kilobytes) {
        // Takes the rest of the line, usually " kB", so the next pass starts at a name even after
        // a line that has no unit.
        std::getline(in, unit);
        // The key read from the file still carries its colon, hence the + 1: "MemAvailable" has 12
        // characters and matches the 13 of "MemAvailable:". Comparing the lengths as well keeps a
        // longer name with the same beginning from matching.
        if (key.size() == std::strlen(name) + 1 && key.compare(0, key.size() - 1, name) == 0) {
            *bytes = kilobytes * 1024;
            return true;
        }
    }
    return false;
}

ULONGLONG AddressSpaceSize()
{
    rlimit limit{};
    // A limit set on the process is tighter than what the hardware offers, so it wins when there
    // is one.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return limit.rlim_cur;
    // The user half of the address space: 47 bits on 64-bit Linux, 3 GiB on 32-bit.
    return sizeof(void*) == 8 ? (1ULL << 47) : (3ULL << 30);
}

ULONGLONG UsedAddressSpace()
{
    std::ifstream in("/proc/self/statm");
    unsigned long long pages = 0;
    // The first field of statm is the total program size in pages; with 4,096-byte pages, 1,000
    // pages give 4,096,000 bytes. An unreadable file counts as 0 used.
    if (!(in >> pages))
        return 0;
    return pages * static_cast<ULONGLONG>(sysconf(_SC_PAGESIZE));
}

} // namespace

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status)
{
    struct sysinfo info{};
    if (status == nullptr || sysinfo(&info) != 0)
        return FALSE;
    // sysinfo counts in blocks of mem_unit bytes. Holding the unit as a ULONGLONG makes the
    // products below 64 bits wide, also where unsigned long has only 32.
    const ULONGLONG unit = info.mem_unit;
    status->ullTotalPhys = info.totalram * unit;
    // Free memory alone leaves out the page cache the kernel gives back on demand.
    if (!ReadMemInfoBytes("MemAvailable", &status->ullAvailPhys))
        status->ullAvailPhys = (info.freeram + info.bufferram) * unit;
    // Both page file figures build on the physical ones, so those have to be filled in first.
    status->ullTotalPageFile = status->ullTotalPhys + info.totalswap * unit;
    status->ullAvailPageFile = status->ullAvailPhys + info.freeswap * unit;
    status->ullTotalVirtual = AddressSpaceSize();
    const ULONGLONG used = UsedAddressSpace();
    // The two numbers come from separate sources, so the subtraction is guarded against wrapping
    // below zero.
    status->ullAvailVirtual = used < status->ullTotalVirtual ? status->ullTotalVirtual - used : 0;
    return TRUE;
}

// A constant marker rather than an opened handle; GetProcessAffinityMask accepts this value alone.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask)
{
    if (process != GetCurrentProcess() || processMask == nullptr || systemMask == nullptr)
        return FALSE;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return FALSE;
    constexpr int kMaskBits = sizeof(DWORD_PTR) * 8;
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    *processMask = 0;
    *systemMask = 0;
    for (int cpu = 0; cpu < kMaskBits; ++cpu) {
        // The cast before the shift matters: a plain int 1 could not reach the bits from 32 up.
        const DWORD_PTR bit = DWORD_PTR(1) << cpu;
        if (cpu < configured)
            *systemMask |= bit;
        if (CPU_ISSET(cpu, &allowed))
            *processMask |= bit;
    }
    return TRUE;
}

namespace platform {
namespace {

// Plain stdio: a stream per file would cost more than the read itself, and
// this runs for every processor.
bool ReadNumber(const std::string& path, long* value)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    const bool read = std::fscanf(file, "%ld", value) == 1;
    std::fclose(file);
    return read;
}

// The value of KEY="value" or KEY=value in an os-release file.
std::string ReadOsReleaseValue(const char* key)
{
    std::ifstream in("/etc/os-release");
    const std::string prefix = std::string(key) + "=";
    std::string line;
    while (std::getline(in, line)) {
        // The prefix includes the "=" and must begin the line, so asking for NAME does not find
        // PRETTY_NAME.
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        // Quotes go only as a matching pair; the size check keeps a lone quote character from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

DWORD CountPhysicalCores()
{
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    std::set<std::pair<long, long>> cores;
    for (long cpu = 0; cpu < configured; ++cpu) {
        const std::string topology = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
        long package = 0;
        long core = 0;
        // Core ids repeat from one package to the next, so the pair identifies a core. Logical
        // processors that share a core give the same pair and the set keeps one: four processors
        // with core ids 0, 0, 1, 1 in package 0 count as 2.
        if (ReadNumber(topology + "physical_package_id", &package) && ReadNumber(topology + "core_id", &core))
            cores.insert({package, core});
    }
    if (!cores.empty())
        return static_cast<DWORD>(cores.size());
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

std::string OperatingSystemName()
{
    std::string kernel = "Linux";
    utsname system{};
    if (uname(&system) == 0) {
        kernel += " ";
        kernel += system.release;
        kernel += " ";
        kernel += system.machine;
    }
    // The distribution's name first: a narrow field still shows what matters.
    const std::string distribution = ReadOsReleaseValue("PRETTY_NAME");
    // The result reads like "Distribution (Linux release machine)", or just the part in brackets
    // when no distribution name is found. If uname fails, that part is plain "Linux".
    return Utf8ToCp932(distribution.empty() ? kernel : distribution + " (" + kernel + ")");
}

} // namespace platform
