// Test archives made from a list of files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pak/PakWriter.h"

// A file of a test archive: its path with '\' between names (CP932), its
// bytes and its last write time.
struct PakFile {
    std::string path;
    std::string data;
    uint64_t lastWriteTime = 0;
};

// The entries that hold these files, folders made on the way; names keep the
// order of first mention.
std::vector<PakSource> PakTree(const std::vector<PakFile>& files);

// Writes the archive at a Linux path; fails the test when it cannot.
void WriteTestPak(const std::string& path, const std::vector<PakFile>& files);
