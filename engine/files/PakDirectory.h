// The folder tree of mounted archives: parsing one archive's directory into a
// tree of its own, and merging such trees into the tree of all archives.
// Each folder keeps its entries in one vector sorted by name without letter
// case (single-byte letters folded, double-byte characters whole), so
// "MIXED" and "mixed" are one folder, lookups are binary searches, and a
// directory of many thousand names costs a handful of allocations.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/files/PakFormat.h"
#include "platform/win32/Strings.h"

inline int ComparePakNames(std::string_view a, std::string_view b)
{
    return CompareCp932NoCase(a.data(), a.size(), b.data(), b.size());
}

struct PakEntry;
using PakFolder = std::vector<PakEntry>;

// One name of the tree. It keeps the record's 52 bytes where they lie in the
// archive's inflated directory, which lives as long as the tree, and decodes
// fields on demand: a mount writes 24 bytes per record, not a decoded copy.
struct PakEntry {
    const uint8_t* raw = nullptr;        // the record as read; its name follows it
    std::unique_ptr<PakFolder> children; // sorted by name; null for files and empty folders
    uint32_t nameLength = 0;
    uint16_t archive = 0;                // which mounted archive holds the data

    std::string_view Name() const { return {reinterpret_cast<const char*>(raw + kPakRecordSize), nameLength}; }
    PakRecord Record() const { return DecodePakRecord(raw); }
    bool IsFolder() const { return (LoadLE32(raw + PakField::kAttributes) & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    uint64_t Size() const { return LoadLE64(raw + PakField::kSize); }
    // The last write as one number: high word first, as file times compare.
    uint64_t LastWrite() const { return LoadLE64(raw + PakField::kLastWriteTime); }
    const PakFolder& Children() const;
};

struct PakTotals {
    uint32_t fileCount = 0;
    uint64_t totalSize = 0;
};

// The entry of that name, or null.
const PakEntry* FindPakEntry(const PakFolder& folder, std::string_view name);

// How a file present twice is settled: mode 0 keeps the later last write
// (the one already there on equal times), 1 takes the newcomer, 2 keeps the
// one already there. Trees are merged in mount order, so "already there" is
// "mounted first". Folders of one name merge; the first record stays. A file
// and a folder of one name never replace each other: the first stays and the
// clash is logged.
class PakTreeMerger {
public:
    PakTreeMerger(int mode, const char* archiveName, PakTotals* totals)
        : m_mode(mode), m_archiveName(archiveName), m_totals(totals)
    {
    }

    // Moves every entry of `from` into `into` (both sorted, names unique).
    // The totals already count the newcomers; whatever loses is taken off.
    void Merge(PakFolder& into, PakFolder&& from);

    // Sorts a folder's entries as parsed (record order kept among equal
    // names) and settles names that appear more than once.
    void Settle(PakFolder& folder);

private:
    void Settle(PakEntry& present, PakEntry&& newcomer);
    void Drop(const PakEntry& entry);

    int m_mode;
    const char* m_archiveName;
    PakTotals* m_totals;
};

// Parses `rootCount` records of an inflated directory into `root`, counting
// the files in `totals`; the entries point into `directory`. `dataEnd` gets
// where the stored data of the furthest file record ends, counted from the
// data area's start (saturated; records settled away count too). A directory
// whose counts or names run past its end, or that nests deeper than the
// limit, is damaged: false, with the reason in `why`, and nothing read past
// the end.
bool ParsePakDirectory(const uint8_t* directory, size_t size, uint32_t rootCount, uint16_t archive, int mode,
                        const char* archiveName, PakFolder* root, PakTotals* totals, uint64_t* dataEnd,
                        const char** why);
