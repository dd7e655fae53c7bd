// Feeds bytes to the archive directory parser: a uint32 root count, a mode
// byte, then the directory as it inflates. Whatever it accepts is merged
// twice into one tree, which must stay sorted and match its file count, and
// the data end it reports must be that of the records it read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/files/LittleEndian.h"
#include "engine/files/PakDirectory.h"

namespace {

// The files below the folder; every folder must be sorted with unique names.
PakTotals Count(const PakFolder& folder)
{
    PakTotals totals;
    for (const PakEntry& entry : folder) {
        if (&entry != &folder.front() && ComparePakNames((&entry)[-1].Name(), entry.Name()) >= 0)
            std::abort();
        if (entry.IsFolder()) {
            const PakTotals below = Count(entry.Children());
            totals.fileCount += below.fileCount;
            totals.totalSize += below.totalSize;
        } else {
            totals.fileCount += 1;
            totals.totalSize += entry.Size();
        }
    }
    return totals;
}

// Where the stored data of the file records ends, the records read in a row
// as the directory lays them out (a folder adds its children to those left),
// settled away or not. Only for a directory the parser accepted, whose
// records and names all lie within it.
uint64_t RecordsDataEnd(const uint8_t* at, uint32_t rootCount)
{
    uint64_t end = 0;
    for (uint64_t left = rootCount; left > 0; --left) {
        const PakRecord record = DecodePakRecord(at);
        if (record.IsFolder())
            left += static_cast<uint32_t>(record.size);
        else if (record.offset > UINT64_MAX - record.storedSize)
            end = UINT64_MAX;
        else
            end = std::max(end, record.offset + record.storedSize);
        at += kPakRecordSize + std::strlen(reinterpret_cast<const char*>(at + kPakRecordSize)) + 1;
    }
    return end;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const uint32_t rootCount = LoadLE32(data);
    const int mode = data[4] % 3;
    PakFolder tree;
    PakTotals totals;
    for (uint16_t archive = 0; archive < 2; ++archive) {
        PakFolder parsed;
        PakTotals parsedTotals;
        const char* why = nullptr;
        uint64_t dataEnd = 0;
        if (!ParsePakDirectory(data + 5, size - 5, rootCount, archive, mode, "fuzz.pak", &parsed, &parsedTotals,
                                &dataEnd, &why))
            return 0;
        if (dataEnd != RecordsDataEnd(data + 5, rootCount))
            std::abort();
        totals.fileCount += parsedTotals.fileCount;
        totals.totalSize += parsedTotals.totalSize;
        PakTreeMerger(mode, "fuzz.pak", &totals).Merge(tree, std::move(parsed));
        const PakTotals counted = Count(tree);
        if (counted.fileCount != totals.fileCount || counted.totalSize != totals.totalSize)
            std::abort();
    }
    return 0;
}
