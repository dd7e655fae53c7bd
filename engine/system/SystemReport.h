// The system report written to the log at start-up, and what it found, which
// the settings dialog's information page shows again.
#pragma once

#include <cstdint>
#include <string>

struct SystemReport {
    std::string cpuName;      // brand string, or the vendor's "Unknown Processor" line
    int cpuClock = 0;         // hundredths of MHz
    std::string osName;       // CP932
    uint64_t totalPhysicalMemory = 0;
};

// Writes "\r\n[Information]" and one line per fact; 0 when done.
int LogSystemReport();

// What the last LogSystemReport found.
const SystemReport& GetSystemReport();

// A clock in hundredths of MHz as "%d.%02dMHz", or "%d.%02dGHz" above 999.99 MHz.
std::string FormatCpuClock(int hundredthsOfMHz);
