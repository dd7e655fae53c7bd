/*
 * Turns the flat record list of an inflated directory into a sorted tree and merges such trees.
 * ParsePakDirectory runs a recursive parser; once a folder's records are read, the parser has the
 * merger sort that folder and settle its duplicates, so subfolders are finished before their
 * parent. Merge depends on this, as it walks two sorted lists side by side. Parser and merger
 * share one PakTotals: files are added as they are read and taken off when they lose to a
 * namesake. Entries point into the directory buffer, which must therefore outlive the tree.
 */
#include "engine/files/PakDirectory.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/system/Log.h"

namespace {

// A record is at least its fixed part and a name's zero byte.
constexpr size_t kMinRecordSize = kPakRecordSize + 1;
// The root is depth 0, so a folder record found at depth 64 is refused, even an empty one. This
// bounds the recursion of Parse, CountFiles and Merge.
constexpr int kMaxDepth = 64;

const PakFolder kNoChildren;

// The name's closing zero byte, or null when none comes before `limit`.
// Eight bytes at a time: names are short, and a call to memchr for each
// costs more than the scan.
const uint8_t* FindNameEnd(const uint8_t* name, const uint8_t* limit)
{
    constexpr uint64_t kLow = 0x0101010101010101;
    constexpr uint64_t kHigh = 0x8080808080808080;
    const uint8_t* at = name;
    for (; limit - at >= 8; at += 8) {
        // Flags every zero byte; the lowest flag is always a true zero.
        const uint64_t bytes = LoadLE64(at);
        // The little-endian load puts the first byte lowest, so the lowest flag marks the first
        // zero: a zero at index 3 sets bit 31, and 31 / 8 is 3.
        if (const uint64_t zeros = (bytes - kLow) & ~bytes & kHigh; zeros != 0)
            return at + std::countr_zero(zeros) / 8;
    }
    for (; at < limit; ++at)
        if (*at == 0)
            return at;
    return nullptr;
}

bool NameLess(const PakEntry& a, const PakEntry& b) { return ComparePakNames(a.Name(), b.Name()) < 0; }

PakTotals CountFiles(const PakEntry& entry)
{
    if (!entry.IsFolder())
        return {1, entry.Size()};
    PakTotals totals;
    for (const PakEntry& child : entry.Children()) {
        const PakTotals childTotals = CountFiles(child);
        totals.fileCount += childTotals.fileCount;
        totals.totalSize += childTotals.totalSize;
    }
    return totals;
}

class DirectoryParser {
public:
    DirectoryParser(const uint8_t* data, size_t size, uint16_t archive, PakTreeMerger& merger, PakTotals* totals)
        : m_data(data), m_size(size), m_archive(archive), m_merger(merger), m_totals(totals)
    {
    }

    bool Parse(PakFolder& into, uint32_t count, int depth)
    {
        // Checked before the reserve, so a false count cannot ask for a huge allocation: 530 bytes
        // left hold at most 10 records of 53. The subtraction cannot wrap, since m_at never passes
        // m_size.
        if (count > (m_size - m_at) / kMinRecordSize)
            return Fail("more records than the directory can hold");
        into.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            // Long names and nested records use up space the check above did not reckon with, so
            // the room is measured again for each record.
            if (m_size - m_at < kPakRecordSize)
                return Fail("a record runs past the end");
            const uint8_t* raw = m_data + m_at;
            const uint8_t* name = raw + kPakRecordSize;
            const uint8_t* end = FindNameEnd(name, m_data + m_size);
            if (end == nullptr)
                return Fail("a name runs past the end");
            // An empty name would stand for the folder it is in: paths
            // through it never end.
            if (end == name)
                return Fail("a record has no name");
            // Moved past the name before any recursion, because a folder's child records start
            // right here.
            m_at = static_cast<size_t>(end + 1 - m_data);
            PakEntry& entry = into.emplace_back(PakEntry{raw, nullptr, static_cast<uint32_t>(end - name), m_archive});
            if (entry.IsFolder()) {
                if (depth >= kMaxDepth)
                    return Fail("folders nest too deep");
                // The low 32 bits of a folder's size count its records.
                const auto children = static_cast<uint32_t>(entry.Size());
                if (children != 0) {
                    entry.children = std::make_unique<PakFolder>();
                    if (!Parse(*entry.children, children, depth + 1))
                        return false;
                }
            } else {
                m_totals->fileCount += 1;
                m_totals->totalSize += entry.Size();
                const uint64_t offset = LoadLE64(raw + PakField::kOffset);
                const uint32_t storedSize = LoadLE32(raw + PakField::kStoredSize);
                // Saturates: an offset of UINT64_MAX - 10 with 20 stored bytes would otherwise
                // wrap to 9 and look like an early end.
                m_dataEnd = std::max(m_dataEnd, offset > UINT64_MAX - storedSize ? UINT64_MAX : offset + storedSize);
            }
        }
        // Child folders were settled in their own calls, so settling duplicates here can merge
        // their children as sorted lists.
        m_merger.Settle(into);
        return true;
    }

    const char* Why() const { return m_why; }
    uint64_t DataEnd() const { return m_dataEnd; }

private:
    bool Fail(const char* why)
    {
        m_why = why;
        return false;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    uint16_t m_archive;
    PakTreeMerger& m_merger;
    PakTotals* m_totals;
    const char* m_why = nullptr;
    uint64_t m_dataEnd = 0;
};

} // namespace

const PakFolder& PakEntry::Children() const { return children != nullptr ? *children : kNoChildren; }

const PakEntry* FindPakEntry(const PakFolder& folder, std::string_view name)
{
    // Needs a settled folder, as the search relies on its order. The pointer returned goes into
    // the vector and is good only until that vector changes.
    auto it = std::lower_bound(folder.begin(), folder.end(), name, [](const PakEntry& entry, std::string_view key) {
        return ComparePakNames(entry.Name(), key) < 0;
    });
    return it != folder.end() && ComparePakNames(it->Name(), name) == 0 ? &*it : nullptr;
}

void PakTreeMerger::Merge(PakFolder& into, PakFolder&& from)
{
    if (from.empty())
        return;
    // Archives mostly bring folders of their own: then nothing interleaves.
    if (into.empty() || NameLess(into.back(), from.front())) {
        into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        return;
    }
    PakFolder merged;
    merged.reserve(into.size() + from.size());
    auto present = into.begin();
    auto newcomer = from.begin();
    while (present != into.end() && newcomer != from.end()) {
        const int order = ComparePakNames(present->Name(), newcomer->Name());
        if (order < 0) {
            merged.push_back(std::move(*present++));
        } else if (order > 0) {
            merged.push_back(std::move(*newcomer++));
        } else {
            // Both sides advance, so a shared name enters the merged list once: [a, c] and [b, c]
            // give a, b and one settled c.
            Settle(*present, std::move(*newcomer++));
            merged.push_back(std::move(*present++));
        }
    }
    merged.insert(merged.end(), std::make_move_iterator(present), std::make_move_iterator(into.end()));
    merged.insert(merged.end(), std::make_move_iterator(newcomer), std::make_move_iterator(from.end()));
    into = std::move(merged);
}

void PakTreeMerger::Settle(PakFolder& folder)
{
    // The pack tool writes each name once and in order: then one look over
    // the folder is all. Other writers need sorting.
    auto notBefore = [](const PakEntry& a, const PakEntry& b) { return !NameLess(a, b); };
    if (std::adjacent_find(folder.begin(), folder.end(), notBefore) == folder.end())
        return;
    std::stable_sort(folder.begin(), folder.end(), NameLess);
    // Index of the last name kept. With a, a, b the second a settles into slot 0, then b moves to
    // slot 1 and slot 2 is erased.
    size_t kept = 0;
    for (size_t i = 1; i < folder.size(); ++i) {
        if (ComparePakNames(folder[kept].Name(), folder[i].Name()) == 0)
            Settle(folder[kept], std::move(folder[i]));
        else if (++kept != i)
            folder[kept] = std::move(folder[i]);
    }
    if (!folder.empty())
        folder.erase(folder.begin() + static_cast<ptrdiff_t>(kept) + 1, folder.end());
}

void PakTreeMerger::Settle(PakEntry& present, PakEntry&& newcomer)
{
    if (present.IsFolder() != newcomer.IsFolder()) {
        LogPrintf("PAK: %s: \"%s\" is a %s in an earlier archive; the %s here is left out", m_archiveName,
                  std::string(newcomer.Name()).c_str(), present.IsFolder() ? "folder" : "file",
                  newcomer.IsFolder() ? "folder" : "file");
        Drop(newcomer);
        return;
    }
    // Folders themselves are not counted in the totals, so nothing is dropped here; losers further
    // down are taken off through Merge.
    if (present.IsFolder()) {
        if (present.children == nullptr)
            present.children = std::move(newcomer.children);
        else if (newcomer.children != nullptr)
            Merge(*present.children, std::move(*newcomer.children));
        return;
    }
    // A mode other than 0 or 1 keeps the present file, as do equal times in mode 0.
    const bool replace = m_mode == 1 || (m_mode == 0 && newcomer.LastWrite() > present.LastWrite());
    if (!replace) {
        Drop(newcomer);
        return;
    }
    // Taken off the totals first, because the move overwrites the record its size is read from.
    Drop(present);
    present = std::move(newcomer);
}

void PakTreeMerger::Drop(const PakEntry& entry)
{
    const PakTotals dropped = CountFiles(entry);
    m_totals->fileCount -= dropped.fileCount;
    m_totals->totalSize -= dropped.totalSize;
}

bool ParsePakDirectory(const uint8_t* directory, size_t size, uint32_t rootCount, uint16_t archive, int mode,
                        const char* archiveName, PakFolder* root, PakTotals* totals, uint64_t* dataEnd,
                        const char** why)
{
    PakTreeMerger merger(mode, archiveName, totals);
    DirectoryParser parser(directory, size, archive, merger, totals);
    if (parser.Parse(*root, rootCount, 0)) {
        *dataEnd = parser.DataEnd();
        return true;
    }
    if (why != nullptr)
        *why = parser.Why();
    return false;
}
