// The folder tree of mounted archives: parsing one archive's directory into a
// tree of its own, and merging such trees into the tree of all archives.
// Names are keys without letter case (single-byte letters folded, double-byte
// characters whole), so "MIXED" and "mixed" are one folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/PakFormat.h"
#include "platform/win32/Strings.h"

struct PackNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        return CompareCp932NoCase(a.data(), a.size(), b.data(), b.size()) < 0;
    }
};

struct PackEntry;
using PackMap = std::map<std::string, PackEntry, PackNameLess>;

struct PackEntry {
    PackRecord record;
    uint16_t archive = 0; // which mounted archive holds the data
    PackMap children;     // empty for files
};

struct PackTotals {
    uint32_t fileCount = 0;
    uint64_t totalSize = 0;
};

// How a file present in two archives is settled: mode 0 keeps the later last
// write (the one already there on equal times), 1 takes the newcomer, 2 keeps
// the one already there. Trees are merged in mount order, so "already there"
// is "mounted first". Folders of one name merge; the first record stays. A
// file and a folder of one name never replace each other: the first stays and
// the clash is logged.
class PackTreeMerger {
public:
    PackTreeMerger(int mode, const char* archiveName, PackTotals* totals)
        : m_mode(mode), m_archiveName(archiveName), m_totals(totals)
    {
    }

    // Moves every entry of `from` into `into`. The totals already count the
    // newcomers; whatever loses is taken off them again.
    void Merge(PackMap& into, PackMap&& from);
    void Place(PackMap& into, PackMap::node_type node);

private:
    void Drop(const PackEntry& entry);

    int m_mode;
    const char* m_archiveName;
    PackTotals* m_totals;
};

// Parses `rootCount` records of an inflated directory into `root`, counting
// the files in `totals`. A directory whose counts or names run past its end,
// or that nests deeper than the limit, is damaged: false, with the reason in
// `why`, and nothing read past the end.
bool ParsePackDirectory(const uint8_t* directory, size_t size, uint32_t rootCount, uint16_t archive, int mode,
                        const char* archiveName, PackMap* root, PackTotals* totals, const char** why);
