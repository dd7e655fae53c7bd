/*
 * Gathers facts about the processor, system and memory, writes them to the log and keeps some of
 * them in one shared report. LogSystemReport drives it: the CPUID leaves are read once into a
 * CpuIdentity, from which the signature, name and feature list are derived, and then the clock
 * rate is measured. GetSystemReport hands out the shared report, which holds its initial values
 * until LogSystemReport has run. Nothing locks the report while it is being filled.
 */
#include "engine/system/SystemReport.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "engine/system/ByteSize.h"
#include "engine/system/Log.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Sync.h"
#include "platform/win32/SystemInfo.h"

namespace {

SystemReport g_report;

// The order in which __cpuid stores the registers in its array, so these serve as indices.
enum Register { kEax, kEbx, kEcx, kEdx };
// First of the extended leaves. As an int it is negative, but adding 1 or 2 still gives the bit
// patterns 0x80000001 and 0x80000002.
constexpr int kExtendedLeaves = static_cast<int>(0x80000000u);

// Raw CPUID answers. The texts have one byte more than CPUID supplies (12 and 48), which stays
// zero and ends them. A leaf the processor lacks stays all zero, so its features read as absent.
struct CpuIdentity {
    char vendor[13] = {};
    int standard[4] = {};  // leaf 1
    int extended[4] = {};  // leaf 0x80000001
    char brand[49] = {};   // leaves 0x80000002 .. 0x80000004
};

CpuIdentity ReadCpuIdentity()
{
    CpuIdentity cpu;
    int info[4];
    __cpuid(info, 0);
    // Highest standard leaf the processor answers; a leaf beyond it must not be read as if it were
    // valid.
    const int maxLeaf = info[kEax];
    // The vendor text comes in the order EBX, EDX, ECX, not in register order: "Genu", "ineI",
    // "ntel".
    std::memcpy(cpu.vendor + 0, &info[kEbx], 4);
    std::memcpy(cpu.vendor + 4, &info[kEdx], 4);
    std::memcpy(cpu.vendor + 8, &info[kEcx], 4);
    if (maxLeaf >= 1)
        __cpuid(cpu.standard, 1);

    __cpuid(info, kExtendedLeaves);
    const unsigned maxExtended = static_cast<unsigned>(info[kEax]);
    if (maxExtended >= 0x80000001u)
        __cpuid(cpu.extended, kExtendedLeaves + 1);
    // The brand text needs all three of its leaves, each giving 16 characters, so it is read only
    // when the last one exists.
    if (maxExtended >= 0x80000004u) {
        for (int part = 0; part < 3; ++part) {
            __cpuid(info, kExtendedLeaves + 2 + part);
            std::memcpy(cpu.brand + part * 16, info, 16);
        }
    }
    return cpu;
}

bool IsIntel(const CpuIdentity& cpu) { return std::strcmp(cpu.vendor, "GenuineIntel") == 0; }

// Limits a feature to some processors. NotIntel covers every vendor text other than
// "GenuineIntel", not one particular maker.
enum class Vendor { Any, Intel, NotIntel };

// One CPUID bit and the word reported for it. The name ends in a space because FeatureList joins
// names without adding a separator.
struct Feature {
    const char* name;
    bool extendedLeaf;
    Register reg;
    int bit;
    Vendor vendor;
};

// The order of the report line.
constexpr Feature kFeatures[] = {
    {"FPU ", false, kEdx, 0, Vendor::Any},
    {"TimeStamp ", false, kEdx, 4, Vendor::Any},
    {"MMX(AMD) ", true, kEdx, 22, Vendor::NotIntel},
    {"MMX ", false, kEdx, 23, Vendor::Any},
    {"SSE5 ", true, kEcx, 11, Vendor::NotIntel},
    {"SSE4.2 ", false, kEcx, 20, Vendor::Any},
    {"SSE4.1 ", false, kEcx, 19, Vendor::Any},
    {"SSE4A ", true, kEcx, 6, Vendor::NotIntel},
    {"SSSE3 ", false, kEcx, 9, Vendor::Any},
    {"SSE3 ", false, kEcx, 0, Vendor::Any},
    {"SSE2 ", false, kEdx, 26, Vendor::Any},
    {"SSE ", false, kEdx, 25, Vendor::Any},
    {"3DNow!(Ex) ", true, kEdx, 30, Vendor::NotIntel},
    {"3DNow! ", true, kEdx, 31, Vendor::NotIntel},
    {"3DNowPrefetch ", true, kEcx, 8, Vendor::Any},
    {"AMD64 ", true, kEdx, 29, Vendor::NotIntel},
    {"Intel64 ", true, kEdx, 29, Vendor::Intel},
};

std::string FeatureList(const CpuIdentity& cpu)
{
    std::string list;
    const bool intel = IsIntel(cpu);
    for (const Feature& feature : kFeatures) {
        // The vendor can decide the name of a bit: extended EDX bit 29 is listed as "Intel64" on
        // Intel and as "AMD64" elsewhere.
        if ((feature.vendor == Vendor::Intel && !intel) || (feature.vendor == Vendor::NotIntel && intel))
            continue;
        const int* leaf = feature.extendedLeaf ? cpu.extended : cpu.standard;
        if ((static_cast<unsigned>(leaf[feature.reg]) >> feature.bit) & 1)
            list += feature.name;
    }
    return list;
}

struct CpuSignature {
    int type, family, model, stepping;
};

// Family and model with their extended fields folded in, as the vendors document.
CpuSignature ReadSignature(const CpuIdentity& cpu)
{
    // For 0x000906EA the stepping is 10, the type 0, the family 6 and the low model digit 14; the
    // extended model 9 adds 9 << 4, making the model 158.
    const unsigned eax = static_cast<unsigned>(cpu.standard[kEax]);
    const int baseFamily = (eax >> 8) & 0xF;
    CpuSignature signature{};
    signature.stepping = eax & 0xF;
    signature.type = (eax >> 12) & 0x3;
    // The extended family counts only when the base field is full: base 15 with extended 8 gives
    // 23.
    signature.family = baseFamily == 0xF ? baseFamily + static_cast<int>((eax >> 20) & 0xFF) : baseFamily;
    signature.model = static_cast<int>((eax >> 4) & 0xF);
    if (baseFamily == 0x6 || baseFamily == 0xF)
        signature.model += static_cast<int>((eax >> 16) & 0xF) << 4;
    return signature;
}

std::string CpuName(const CpuIdentity& cpu, const CpuSignature& signature)
{
    // The brand may be padded with spaces at either end, so both are trimmed. When it is empty or
    // all spaces, the vendor and signature make up a name instead.
    std::string brand = cpu.brand;
    const size_t first = brand.find_first_not_of(' ');
    if (first != std::string::npos)
        return brand.substr(first, brand.find_last_not_of(' ') - first + 1);
    char text[128];
    std::snprintf(text, sizeof(text), "%s Unknown Processor (Type:%02d Family:%d, Model:%d)", cpu.vendor,
                  signature.type, signature.family, signature.model);
    return text;
}

// Counts time-stamp cycles over at least 500 microseconds of the performance
// counter. The time-stamp counter of current processors runs at one rate on
// every core, so the thread is not pinned. Divides by the time that really
// passed, so a thread descheduled during the wait still measures right.
int MeasureCpuClock()
{
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER now{};
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return 0;
    // At 10,000,000 ticks a second this is 5,000 ticks.
    const LONGLONG minimumTicks = frequency.QuadPart * 500 / 1000000;

    Sleep(0);
    int serialise[4];
    // CPUID serialises: earlier instructions finish before the first time-stamp read, so their
    // cycles are not counted. Its answer is not used.
    __cpuid(serialise, 0);
    const unsigned long long startCycles = __rdtsc();
    QueryPerformanceCounter(&start);
    // Spins instead of sleeping, so the calling thread is busy for the whole wait.
    do
        QueryPerformanceCounter(&now);
    while (now.QuadPart - start.QuadPart < minimumTicks);
    const unsigned long long cycles = __rdtsc() - startCycles;

    const unsigned long long microseconds =
        static_cast<unsigned long long>(now.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
    // Cycles per microsecond are MHz, and the factor 100 keeps two decimals: 1,750,000 cycles in
    // 500 microseconds give 350000, that is 3500.00 MHz. The zero check avoids a division by zero.
    return microseconds == 0 ? 0 : static_cast<int>(cycles * 100 / microseconds);
}

void LogMemory(const char* label, uint64_t total, uint64_t available)
{
    LogPrintf("%s: %s (free: %s)", label, FormatByteSize(total).c_str(), FormatByteSize(available).c_str());
}

} // namespace

std::string FormatCpuClock(int hundredthsOfMHz)
{
    char text[32];
    // From 100000, which is 1000.00 MHz, the text changes to GHz. Decimals are cut, not rounded:
    // 345678 gives "3.45GHz" and 99999 gives "999.99MHz".
    if (hundredthsOfMHz > 99999)
        std::snprintf(text, sizeof(text), "%d.%02dGHz", hundredthsOfMHz / 100000, (hundredthsOfMHz / 1000) % 100);
    else
        std::snprintf(text, sizeof(text), "%d.%02dMHz", hundredthsOfMHz / 100, hundredthsOfMHz % 100);
    return text;
}

int LogSystemReport()
{
    LogPrintf("\r\n[Information]");

    const CpuIdentity cpu = ReadCpuIdentity();
    const CpuSignature signature = ReadSignature(cpu);
    // The name and clock go into the report first and are logged from there, so the log and later
    // readers of the report agree.
    g_report.cpuName = CpuName(cpu, signature);
    g_report.cpuClock = MeasureCpuClock();
    LogPrintf("CPU Vendor: %s", cpu.vendor);
    LogPrintf("CPU Feature: %s", FeatureList(cpu).c_str());
    LogPrintf("CPU ID: Type:%02x Family:%02x Model:%02x Stepping:%02x", signature.type, signature.family,
              signature.model, signature.stepping);
    LogPrintf("CPU Detected: %s", g_report.cpuName.c_str());
    LogPrintf("CPU Frequency: %s", FormatCpuClock(g_report.cpuClock).c_str());

    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    // Both masks start at 0, so if the query leaves them alone the thread count is logged as 0.
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
    LogPrintf("Number of logical processors: %d", static_cast<int>(system.dwNumberOfProcessors));
    LogPrintf("Number of physical cores:     %d", static_cast<int>(platform::CountPhysicalCores()));
    // Counts the processors this process may run on, one bit each: a mask of 0xFF gives 8. A
    // restricted affinity makes it smaller than the processor count above.
    LogPrintf("Number of logical threads:    %d", std::popcount(processMask));

    g_report.osName = platform::OperatingSystemName();
    LogPrintf("%s", g_report.osName.c_str());

    MEMORYSTATUSEX memory{};
    if (GlobalMemoryStatusEx(&memory)) {
        g_report.totalPhysicalMemory = memory.ullTotalPhys;
        LogMemory("Physical Memory", memory.ullTotalPhys, memory.ullAvailPhys);
        LogMemory("Page File", memory.ullTotalPageFile, memory.ullAvailPageFile);
        LogMemory("Virtual Memory", memory.ullTotalVirtual, memory.ullAvailVirtual);
    }
    return 0;
}

// Returns a reference to the shared report, not a copy, so another LogSystemReport changes what
// its holders see.
const SystemReport& GetSystemReport() { return g_report; }
