/*
 * Checks memory, processor and system-name queries on whatever machine runs the tests. Exact
 * figures are unknown, so the tests compare related values with each other, or with
 * /etc/os-release.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/win32/SystemInfo.h"

namespace {

TEST(SystemInfo, MemoryFiguresAreConsistent)
{
    MEMORYSTATUSEX memory{};
    ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
    EXPECT_GT(memory.ullTotalPhys, 64ULL << 20);
    EXPECT_LE(memory.ullAvailPhys, memory.ullTotalPhys);
    // The page file total includes physical memory, so it can never be the smaller one.
    EXPECT_GE(memory.ullTotalPageFile, memory.ullTotalPhys);
    EXPECT_LE(memory.ullAvailPageFile, memory.ullTotalPageFile);
    EXPECT_GT(memory.ullAvailVirtual, 0u);
    EXPECT_LT(memory.ullAvailVirtual, memory.ullTotalVirtual);
    EXPECT_FALSE(GlobalMemoryStatusEx(nullptr));
}

TEST(SystemInfo, ProcessorCountsAgree)
{
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    ASSERT_GE(system.dwNumberOfProcessors, 1u);
    const DWORD cores = platform::CountPhysicalCores();
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, system.dwNumberOfProcessors);

    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    EXPECT_NE(processMask, 0u);
    EXPECT_EQ(processMask & ~systemMask, 0u) << "the process runs only on processors the system has";
}

#if defined(__x86_64__) || defined(__i386__)
TEST(SystemInfo, ProcessorIdentification)
{
    int info[4];
    __cpuid(info, 0);
    EXPECT_GE(info[0], 1) << "leaf 1 exists on every x86-64 processor";
    char vendor[13] = {};
    // Leaf 0 returns the vendor text in the order EBX, EDX, ECX, hence the indices 1, 3, 2. The
    // 13th byte stays zero and ends the string.
    std::memcpy(vendor + 0, &info[1], 4);
    std::memcpy(vendor + 4, &info[3], 4);
    std::memcpy(vendor + 8, &info[2], 4);
    for (char c : std::string(vendor))
        EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c))) << vendor;

    const unsigned long long before = __rdtsc();
    EXPECT_GT(__rdtsc(), before);
}
#endif

// The distribution's own name leads (a narrow field cuts the end), then the
// kernel in brackets.
TEST(SystemInfo, OperatingSystemNameLeadsWithTheDistribution)
{
    const std::string name = platform::OperatingSystemName();
    std::ifstream release("/etc/os-release");
    std::string pretty;
    // The prefix with its opening quote is 13 characters, and the closing quote is one more:
    // PRETTY_NAME="X" has 15, so substr(13, 1) gives X.
    for (std::string line; std::getline(release, line);)
        if (line.rfind("PRETTY_NAME=\"", 0) == 0 && line.back() == '"')
            pretty = line.substr(13, line.size() - 14);
    if (pretty.empty())
        EXPECT_EQ(name.rfind("Linux ", 0), 0u) << name;
    else
        EXPECT_EQ(name.rfind(pretty + " (Linux ", 0), 0u) << name;
    // Without a distribution name this compares the last character with itself and so always
    // holds; otherwise it must be the closing bracket.
    EXPECT_EQ(name.back(), pretty.empty() ? name.back() : ')') << name;
}

} // namespace
