// Processor, memory and operating-system queries for the system report.
#pragma once

#include <string>

#include "platform/win32/Types.h"

// The compiler intrinsics of the same names. Off x86 they return zeros.
void __cpuid(int info[4], int function);
unsigned long long __rdtsc();

struct SYSTEM_INFO {
    DWORD dwNumberOfProcessors; // online logical processors
};
void GetNativeSystemInfo(SYSTEM_INFO* info);

struct MEMORYSTATUSEX {
    ULONGLONG ullTotalPhys;
    ULONGLONG ullAvailPhys;
    ULONGLONG ullTotalPageFile; // physical memory plus swap
    ULONGLONG ullAvailPageFile;
    ULONGLONG ullTotalVirtual;  // the process's address space
    ULONGLONG ullAvailVirtual;
};
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

HANDLE GetCurrentProcess();
// The masks cover the first 64 processors.
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);

namespace platform {

// Distinct cores over all packages; the logical count when the topology is unknown.
DWORD CountPhysicalCores();

// "Linux <release> <machine>" and the distribution's name when it has one (CP932).
std::string OperatingSystemName();

} // namespace platform
