#include "engine/PackDirectory.h"

#include <cstring>

#include "engine/Log.h"

namespace {

// A record is at least its fixed part and a name's zero byte.
constexpr size_t kMinRecordSize = kPackRecordSize + 1;
constexpr int kMaxDepth = 64;

bool IsLater(const FILETIME& a, const FILETIME& b)
{
    if (a.dwHighDateTime != b.dwHighDateTime)
        return a.dwHighDateTime > b.dwHighDateTime;
    return a.dwLowDateTime > b.dwLowDateTime;
}

PackTotals CountFiles(const PackEntry& entry)
{
    if (!entry.record.IsFolder())
        return {1, entry.record.size};
    PackTotals totals;
    for (const auto& [name, child] : entry.children) {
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

    bool Parse(PackMap& into, uint32_t count, int depth)
    {
        if (count > (m_size - m_at) / kMinRecordSize)
            return Fail("more records than the directory can hold");
        for (uint32_t i = 0; i < count; ++i) {
            if (m_size - m_at < kPackRecordSize)
                return Fail("a record runs past the end");
            PackEntry entry;
            entry.record = DecodePackRecord(m_data + m_at);
            entry.archive = m_archive;
            m_at += kPackRecordSize;
            const auto* name = m_data + m_at;
            const auto* end = static_cast<const uint8_t*>(std::memchr(name, 0, m_size - m_at));
            if (end == nullptr)
                return Fail("a name runs past the end");
            m_at += static_cast<size_t>(end - name) + 1;
            if (entry.record.IsFolder()) {
                if (depth >= kMaxDepth)
                    return Fail("folders nest too deep");
                if (!Parse(entry.children, static_cast<uint32_t>(entry.record.size), depth + 1))
                    return false;
            } else {
                m_totals->fileCount += 1;
                m_totals->totalSize += entry.record.size;
            }
            PackMap one;
            one.emplace(std::string(reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(end)),
                        std::move(entry));
            m_merger.Place(into, one.extract(one.begin()));
        }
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
    size_t m_at = 0;
    uint16_t m_archive;
    PackTreeMerger& m_merger;
    PackTotals* m_totals;
    const char* m_why = nullptr;
};

} // namespace

void PackTreeMerger::Merge(PackMap& into, PackMap&& from)
{
    while (!from.empty())
        Place(into, from.extract(from.begin()));
}

void PackTreeMerger::Place(PackMap& into, PackMap::node_type node)
{
    auto present = into.find(node.key());
    if (present == into.end()) {
        into.insert(std::move(node));
        return;
    }
    PackEntry& old = present->second;
    PackEntry& newcomer = node.mapped();
    if (old.record.IsFolder() != newcomer.record.IsFolder()) {
        LogPrintf("PAK: %s: \"%s\" is a %s in an earlier archive; the %s here is left out", m_archiveName,
                  node.key().c_str(), old.record.IsFolder() ? "folder" : "file",
                  newcomer.record.IsFolder() ? "folder" : "file");
        Drop(newcomer);
        return;
    }
    if (old.record.IsFolder()) {
        Merge(old.children, std::move(newcomer.children));
        return;
    }
    const bool replace = m_mode == 1 || (m_mode == 0 && IsLater(newcomer.record.lastWriteTime, old.record.lastWriteTime));
    if (!replace) {
        Drop(newcomer);
        return;
    }
    Drop(old);
    into.erase(present);
    into.insert(std::move(node));
}

void PackTreeMerger::Drop(const PackEntry& entry)
{
    const PackTotals dropped = CountFiles(entry);
    m_totals->fileCount -= dropped.fileCount;
    m_totals->totalSize -= dropped.totalSize;
}

bool ParsePackDirectory(const uint8_t* directory, size_t size, uint32_t rootCount, uint16_t archive, int mode,
                        const char* archiveName, PackMap* root, PackTotals* totals, const char** why)
{
    PackTreeMerger merger(mode, archiveName, totals);
    DirectoryParser parser(directory, size, archive, merger, totals);
    if (parser.Parse(*root, rootCount, 0))
        return true;
    if (why != nullptr)
        *why = parser.Why();
    return false;
}
