/*
 * Turns an archive's directory, a run of fixed-size records each followed by a zero-ended name,
 * into a tree of sorted folders, and merges such trees. DirectoryParser reads depth first with a
 * single cursor and settles a folder after its last record, so children are in order before their
 * parent. Merging walks two settled folders in step and lookup is a binary search, so both depend
 * on that order. The totals are shared: parsing adds each file it reads, and the merger takes off
 * whatever loses.
 */
#include "engine/PackDirectory.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Log.h"

namespace {

// A record is at least its fixed part and a name's zero byte.
constexpr size_t kMinRecordSize = kPackRecordSize + 1;
// Bounds the recursion. The root is depth 0, so a folder record met at depth 64 is refused.
constexpr int kMaxDepth = 64;

bool NameLess(const PackEntry& a, const PackEntry& b) { return ComparePackNames(a.name, b.name) < 0; }

bool IsLater(const FILETIME& a, const FILETIME& b)
{
    // The high halves decide unless they are equal: high 2, low 0 is later than high 1, low 5.
    if (a.dwHighDateTime != b.dwHighDateTime)
        return a.dwHighDateTime > b.dwHighDateTime;
    return a.dwLowDateTime > b.dwLowDateTime;
}

// Walks the children instead of using a folder's record.size: for a folder that field is the
// record count Parse read, not bytes, and merging leaves it unchanged.
PackTotals CountFiles(const PackEntry& entry)
{
    if (!entry.record.IsFolder())
        return {1, entry.record.size};
    PackTotals totals;
    for (const PackEntry& child : entry.children) {
        const PackTotals childTotals = CountFiles(child);
        totals.fileCount += childTotals.fileCount;
        totals.totalSize += childTotals.totalSize;
    }
    return totals;
}

class DirectoryParser {
public:
    DirectoryParser(const uint8_t* data, size_t size, uint16_t archive, PackTreeMerger& merger, PackTotals* totals)
        : m_data(data), m_size(size), m_archive(archive), m_merger(merger), m_totals(totals)
    {
    }

    bool Parse(PackFolder& into, uint32_t count, int depth)
    {
        // Checked before reserve, so a damaged count cannot ask for a huge allocation. Dividing
        // the bytes left avoids the overflow that multiplying the count could bring.
        if (count > (m_size - m_at) / kMinRecordSize)
            return Fail("more records than the directory can hold");
        into.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            // Still needed after the check on the count, since nested folders and long names use
            // up bytes that check left for later records.
            if (m_size - m_at < kPackRecordSize)
                return Fail("a record runs past the end");
            PackEntry& entry = into.emplace_back();
            entry.record = DecodePackRecord(m_data + m_at);
            entry.archive = m_archive;
            m_at += kPackRecordSize;
            const auto* name = reinterpret_cast<const char*>(m_data + m_at);
            // The search stops at the end of the directory. With no bytes left it finds nothing
            // and the record is refused.
            const auto* end = static_cast<const char*>(std::memchr(name, 0, m_size - m_at));
            if (end == nullptr)
                return Fail("a name runs past the end");
            entry.name = std::string_view(name, static_cast<size_t>(end - name));
            m_at += entry.name.size() + 1;
            // An empty name would stand for the folder it is in: paths
            // through it never end.
            if (entry.name.empty())
                return Fail("a record has no name");
            if (entry.record.IsFolder()) {
                if (depth >= kMaxDepth)
                    return Fail("folders nest too deep");
                // A folder's size field is its number of children, and their records follow its
                // name directly. The inner call moves the same m_at, so the loop goes on behind
                // the whole subtree.
                if (!Parse(entry.children, static_cast<uint32_t>(entry.record.size), depth + 1))
                    return false;
            } else {
                m_totals->fileCount += 1;
                m_totals->totalSize += entry.record.size;
            }
        }
        m_merger.Settle(into);
        return true;
    }

    const char* Why() const { return m_why; }

private:
    bool Fail(const char* why)
    {
        m_why = why;
        return false;
    }

    const uint8_t* m_data;
    size_t m_size;
    // Offset of the next unread byte; it never passes m_size, which keeps the subtractions above
    // from wrapping.
    size_t m_at = 0;
    uint16_t m_archive;
    PackTreeMerger& m_merger;
    PackTotals* m_totals;
    // Points at string literals, so ParsePackDirectory can hand it out after the parser is gone.
    const char* m_why = nullptr;
};

} // namespace

const PackEntry* FindPackEntry(const PackFolder& folder, std::string_view name)
{
    // Finds the first entry not less than the name, which may be a different one, hence the
    // comparison after it. Only this folder is searched, and the pointer leads into it, so
    // changing the folder can invalidate it.
    auto it = std::lower_bound(folder.begin(), folder.end(), name,
                               [](const PackEntry& entry, std::string_view key) { return ComparePackNames(entry.name, key) < 0; });
    return it != folder.end() && ComparePackNames(it->name, name) == 0 ? &*it : nullptr;
}

// Both folders must be settled, that is sorted and without equal names. [a, c] and [b, c] give a,
// b and then one c, chosen or merged by Settle.
void PackTreeMerger::Merge(PackFolder& into, PackFolder&& from)
{
    if (from.empty())
        return;
    // Archives mostly bring folders of their own: then nothing interleaves.
    if (into.empty() || NameLess(into.back(), from.front())) {
        into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        return;
    }
    PackFolder merged;
    merged.reserve(into.size() + from.size());
    auto present = into.begin();
    auto newcomer = from.begin();
    while (present != into.end() && newcomer != from.end()) {
        const int order = ComparePackNames(present->name, newcomer->name);
        if (order < 0) {
            merged.push_back(std::move(*present++));
        } else if (order > 0) {
            merged.push_back(std::move(*newcomer++));
        } else {
            Settle(*present, std::move(*newcomer++));
            merged.push_back(std::move(*present++));
        }
    }
    // At most one of the two folders still has entries here, and they all sort after what is
    // already merged.
    merged.insert(merged.end(), std::make_move_iterator(present), std::make_move_iterator(into.end()));
    merged.insert(merged.end(), std::make_move_iterator(newcomer), std::make_move_iterator(from.end()));
    into = std::move(merged);
}

void PackTreeMerger::Settle(PackFolder& folder)
{
    // The pack tool writes names in order; only other writers need sorting.
    if (!std::is_sorted(folder.begin(), folder.end(), NameLess))
        std::stable_sort(folder.begin(), folder.end(), NameLess);
    // Squeezes out equal names in place; kept is the last entry that stays. For [a, a, b] the
    // second a is settled into the first, then b moves from index 2 to 1 and the tail is erased.
    // The stable sort above keeps equal names in directory order, so the earlier record counts as
    // the one already there.
    size_t kept = 0;
    for (size_t i = 1; i < folder.size(); ++i) {
        if (ComparePackNames(folder[kept].name, folder[i].name) == 0)
            Settle(folder[kept], std::move(folder[i]));
        else if (++kept != i)
            folder[kept] = std::move(folder[i]);
    }
    // An empty folder has no kept entry, and kept + 1 would lie past its end.
    if (!folder.empty())
        folder.erase(folder.begin() + static_cast<ptrdiff_t>(kept) + 1, folder.end());
}

void PackTreeMerger::Settle(PackEntry& present, PackEntry&& newcomer)
{
    if (present.record.IsFolder() != newcomer.record.IsFolder()) {
        LogPrintf("PAK: %s: \"%s\" is a %s in an earlier archive; the %s here is left out", m_archiveName,
                  std::string(newcomer.name).c_str(), present.record.IsFolder() ? "folder" : "file",
                  newcomer.record.IsFolder() ? "folder" : "file");
        // If the newcomer is a folder, every file below it comes off the totals.
        Drop(newcomer);
        return;
    }
    if (present.record.IsFolder()) {
        Merge(present.children, std::move(newcomer.children));
        return;
    }
    const bool replace =
        m_mode == 1 || (m_mode == 0 && IsLater(newcomer.record.lastWriteTime, present.record.lastWriteTime));
    if (!replace) {
        Drop(newcomer);
        return;
    }
    // Must come before the move, which overwrites the size to be taken off. With files of 100 and
    // 40 bytes the totals hold 2 files and 140 bytes; dropping the first leaves 1 and 40.
    Drop(present);
    present = std::move(newcomer);
}

void PackTreeMerger::Drop(const PackEntry& entry)
{
    const PackTotals dropped = CountFiles(entry);
    m_totals->fileCount -= dropped.fileCount;
    m_totals->totalSize -= dropped.totalSize;
}

bool ParsePackDirectory(const uint8_t* directory, size_t size, uint32_t rootCount, uint16_t archive, int mode,
                        const char* archiveName, PackFolder* root, PackTotals* totals, const char** why)
{
    // Here the merger only settles equal names within this one archive. On failure root and totals
    // keep what was read up to the damage.
    PackTreeMerger merger(mode, archiveName, totals);
    DirectoryParser parser(directory, size, archive, merger, totals);
    if (parser.Parse(*root, rootCount, 0))
        return true;
    if (why != nullptr)
        *why = parser.Why();
    return false;
}
