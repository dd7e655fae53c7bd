#include "engine/files/Pak.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/files/PakArchive.h"
#include "platform/os/PathResolver.h"

namespace {

constexpr DWORD kReadBufferSize = 65536;
constexpr uint32_t kKeptReadBufferSize = 1u << 20;
constexpr size_t kMaxArchives = 65536; // archive numbers are 16 bits
// A worker inflates and parses: zlib and a recursion at most 64 folders deep
// need a few kilobytes. A small stack is one the C library can hand the next
// mount again instead of mapping a fresh one.
constexpr size_t kWorkerStackSize = 256 * 1024;

bool MatchesPattern(std::string_view pattern, std::string_view name)
{
    // A name without an extension is matched with a closing dot, as the
    // archives' wildcard search always did: "*.*" finds it, its bare name
    // does not. '?' stands for one byte: patterns in the game's data count
    // a double-byte character as "??".
    if (name.find('.') != std::string_view::npos)
        return MatchWildcard(pattern, name, WildcardUnit::Byte);
    return MatchWildcard(pattern, std::string(name) + ".", WildcardUnit::Byte);
}

bool IsPlainName(std::string_view pattern)
{
    return pattern.find_first_of("*?") == std::string_view::npos && !pattern.empty() && pattern.back() != '.';
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The name relative to the archives' root: a name below the program folder
// loses that folder, letters compared without case.
std::string_view RelativeToProgramFolder(LPCSTR name)
{
    std::string_view text(name);
    if (!IsAbsoluteDataPath(name))
        return text;
    const std::string base = GetDataPathBase(kBaseProgram);
    const size_t folderLength = base.size() - 1; // without its closing '\'
    if (text.size() > folderLength && IsSeparator(text[folderLength]) &&
        CompareCp932NoCase(text.data(), folderLength, base.data(), folderLength) == 0)
        return text.substr(folderLength + 1);
    return text;
}

void FillRecord(FindRecord* record, std::string_view name, const PakRecord& entry)
{
    record->path.assign(name);
    record->sizeLow = static_cast<DWORD>(entry.size);
    record->sizeHigh = static_cast<DWORD>(entry.size >> 32);
    record->attributes = entry.attributes;
    record->creationTime = entry.creationTime;
    record->lastAccessTime = entry.lastAccessTime;
    record->lastWriteTime = entry.lastWriteTime;
}

} // namespace

struct _CPack::MountJob {
    _CPack* pack;
    PakArchive* archive;
    uint16_t index;
    int mode;
    HANDLE event;
    // The worker's result, waiting for the archives mounted before it.
    struct Result {
        bool parsed = false;
        bool ok = false;
        DWORD error = 0;
        PakFolder tree;
        PakTotals totals;
    } result;
};

_CPack::_CPack(WholeInflater inflater)
    : m_wholeInflater(inflater), m_readBuffer(kReadBufferSize), m_inflater(kReadBufferSize)
{
    InitializeCriticalSection(&m_mountLock);
    InitializeCriticalSection(&m_directoryLock);
    InitializeCriticalSection(&m_archiveLock);
}

_CPack::~_CPack()
{
    CloseAll();
    DeleteCriticalSection(&m_archiveLock);
    DeleteCriticalSection(&m_directoryLock);
    DeleteCriticalSection(&m_mountLock);
}

void _CPack::CloseAll()
{
    // Workers hold their archives until they end; the last of them has
    // merged every job by then.
    std::vector<HANDLE> workers;
    {
        ScopedLock lock(m_mountLock);
        workers.swap(m_workers);
    }
    for (HANDLE worker : workers) {
        WaitForSingleObject(worker, INFINITE);
        CloseHandle(worker);
    }
    ScopedLock mount(m_mountLock);
    ScopedLock directory(m_directoryLock);
    ScopedLock archives(m_archiveLock);
    m_root.clear();
    m_totals = {};
    m_lastSettled = nullptr;
    for (const auto& archive : m_archives)
        CloseHandle(archive->settled);
    m_archives.clear();
}

uint32_t _CPack::NewMountBatch()
{
    ScopedLock lock(m_mountLock);
    return ++m_batches;
}

std::string _CPack::FirstFailedMount(uint32_t batch)
{
    ScopedLock lock(m_archiveLock);
    for (const auto& archive : m_archives)
        if (archive->batch == batch && archive->failed)
            return archive->name;
    return {};
}

bool _CPack::Mount(LPCSTR path, int mode, HANDLE event, uint32_t batch)
{
    m_lastError = 0;
    auto archive = std::make_unique<PakArchive>();
    DWORD error = 0;
    if (path == nullptr || !OpenPakArchive(path, archive.get(), &error)) {
        m_lastError = path == nullptr ? ERROR_INVALID_PARAMETER : error;
        if (event != nullptr)
            SetEvent(event);
        return false;
    }
    archive->settled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    archive->batch = batch;
    PakArchive* mounted = archive.get();
    MountJob* job = nullptr;
    {
        ScopedLock mount(m_mountLock);
        uint16_t index = 0;
        {
            ScopedLock lock(m_archiveLock);
            if (m_archives.size() >= kMaxArchives) {
                LogPrintf("PAK: %s: too many archives", path);
                CloseHandle(archive->settled);
                m_lastError = ERROR_OUTOFMEMORY;
                if (event != nullptr)
                    SetEvent(event);
                return false;
            }
            index = static_cast<uint16_t>(m_archives.size());
            m_archives.push_back(std::move(archive));
        }
        job = m_mountJobs.emplace_back(new MountJob{this, mounted, index, mode, event, {}}).get();
    }
    if (event == nullptr) {
        // A blocking mount reads its directory here: a worker would only be
        // started to be waited for. The job may still wait for the archives
        // mounted before it, whose workers then merge it.
        RunMountJob(*job);
        if (m_workerGate != nullptr)
            SetEvent(m_workerGate);
        WaitForSingleObject(mounted->settled, INFINITE);
        return !mounted->failed;
    }
    // Started without the lock, which the workers before it need to merge.
    // Once started, the job belongs to its worker.
    HANDLE worker = CreateThread(nullptr, kWorkerStackSize, PakWorker, job, 0, nullptr);
    {
        ScopedLock mount(m_mountLock);
        if (worker != nullptr) {
            m_workers.push_back(worker);
        } else {
            LogPrintf("PAK: %s: no thread to read the directory on", path);
            job->result.error = ERROR_OUTOFMEMORY;
            job->result.parsed = true;
            MergeParsedJobs();
        }
    }
    return true;
}

DWORD _CPack::PakWorker(LPVOID parameter)
{
    auto* job = static_cast<MountJob*>(parameter);
    if (job->pack->m_workerGate != nullptr)
        WaitForSingleObject(job->pack->m_workerGate, INFINITE);
    job->pack->RunMountJob(*job);
    return 0;
}

void _CPack::RunMountJob(MountJob& job)
{
    MountJob::Result& result = job.result;
    result.ok = LoadPakDirectory(*job.archive, job.index, job.mode, m_wholeInflater, &result.tree, &result.totals,
                                 &result.error);
    ScopedLock lock(m_mountLock);
    result.parsed = true;
    MergeParsedJobs(); // may have merged and freed the job
}

void _CPack::MergeParsedJobs()
{
    // Jobs merge in mount order, by the worker that completes the run of
    // parsed jobs at the front: no worker waits for another, and the merged
    // tree does not depend on which one finishes first.
    while (!m_mountJobs.empty() && m_mountJobs.front()->result.parsed) {
        const std::unique_ptr<MountJob> job = std::move(m_mountJobs.front());
        m_mountJobs.pop_front();
        Settle(*job);
    }
}

void _CPack::Settle(MountJob& job)
{
    PakArchive& archive = *job.archive;
    MountJob::Result& result = job.result;
    bool ok = result.ok;
    if (ok && archive.batch != 0 && m_lastSettled != nullptr && m_lastSettled->batch == archive.batch &&
        m_lastSettled->failed) {
        LogPrintf("PAK: %s: not mounted, an archive before it failed", archive.name.c_str());
        ok = false;
    }
    if (ok) {
        ScopedLock lock(m_directoryLock);
        m_totals.fileCount += result.totals.fileCount;
        m_totals.totalSize += result.totals.totalSize;
        PakTreeMerger(job.mode, archive.name.c_str(), &m_totals).Merge(m_root, std::move(result.tree));
    } else {
        archive.failed = true;
        if (result.error != 0)
            m_lastError = result.error;
    }
    m_lastSettled = &archive;
    SetEvent(archive.settled);
    if (job.event != nullptr)
        SetEvent(job.event);
}

const PakFolder* _CPack::FindFolder(std::string_view folder) const
{
    const PakFolder* current = &m_root;
    size_t begin = 0;
    for (size_t i = 0; i <= folder.size();) {
        if (i == folder.size() || IsSeparator(folder[i])) {
            if (i > begin) {
                const PakEntry* entry = FindPakEntry(*current, folder.substr(begin, i - begin));
                if (entry == nullptr || !entry->IsFolder())
                    return nullptr;
                current = &entry->Children();
            }
            begin = ++i;
            continue;
        }
        i += IsDBCSLeadByte(static_cast<BYTE>(folder[i])) && i + 1 < folder.size() ? 2 : 1;
    }
    return current;
}

const PakEntry* _CPack::FindMatch(FindRecord* record, LPCSTR name)
{
    if (name != nullptr) {
        const std::string_view relative = RelativeToProgramFolder(name);
        const size_t nameAt = platform::FileNameOffset(relative);
        record->searchFolder.assign(relative.substr(0, nameAt));
        record->searchPattern.assign(relative.substr(nameAt));
        record->searchPosition.clear();
    } else if (record->searchPattern.empty()) {
        return nullptr;
    }
    const PakFolder* folder = FindFolder(record->searchFolder);
    if (folder == nullptr)
        return nullptr;
    const std::string& pattern = record->searchPattern;
    if (name != nullptr && IsPlainName(pattern)) {
        const PakEntry* entry = FindPakEntry(*folder, pattern);
        return entry != nullptr && MatchesPattern(pattern, entry->Name()) ? entry : nullptr;
    }
    auto it = folder->begin();
    if (name == nullptr)
        it = std::upper_bound(folder->begin(), folder->end(), std::string_view(record->searchPosition),
                              [](std::string_view key, const PakEntry& entry) { return ComparePakNames(key, entry.Name()) < 0; });
    for (; it != folder->end(); ++it)
        if (MatchesPattern(pattern, it->Name()))
            return &*it;
    return nullptr;
}

bool _CPack::Find(FindRecord* record, LPCSTR name)
{
    if (record == nullptr)
        return false;
    ScopedLock lock(m_directoryLock);
    const PakEntry* match = FindMatch(record, name);
    if (match == nullptr) {
        m_lastError = ERROR_FILE_NOT_FOUND;
        return false;
    }
    FillRecord(record, match->Name(), match->Record());
    record->searchPosition.assign(match->Name());
    return true;
}

bool _CPack::Read(LPCSTR name, void* buffer, DWORD count, DWORD* read)
{
    FindRecord search;
    return ReadLocated(name, [&] { return name != nullptr ? FindMatch(&search, name) : nullptr; }, buffer, count, read);
}

bool _CPack::ReadFound(const FindRecord& found, void* buffer, DWORD count, DWORD* read)
{
    return ReadLocated(found.searchPosition.c_str(), [&]() -> const PakEntry* {
        const PakFolder* folder = found.searchPosition.empty() ? nullptr : FindFolder(found.searchFolder);
        return folder != nullptr ? FindPakEntry(*folder, found.searchPosition) : nullptr;
    }, buffer, count, read);
}

template <typename Locate>
bool _CPack::ReadLocated(LPCSTR name, Locate locate, void* buffer, DWORD count, DWORD* read)
{
    if (read != nullptr)
        *read = 0;
    PakRecord entry;
    uint16_t index = 0;
    {
        ScopedLock lock(m_directoryLock);
        const PakEntry* match = locate();
        if (match == nullptr || match->IsFolder()) {
            m_lastError = ERROR_FILE_NOT_FOUND;
            return false;
        }
        entry = match->Record();
        index = match->archive;
    }
    if (buffer == nullptr) {
        if (read != nullptr)
            *read = static_cast<DWORD>(std::min<uint64_t>(entry.size, UINT32_MAX));
        return true;
    }
    ScopedLock lock(m_archiveLock);
    const char* why = "its archive is closed";
    if (index < m_archives.size() &&
        InflateEntry(*m_archives[index], entry, static_cast<uint8_t*>(buffer), count, read, &why))
        return true;
    LogPrintf("_CPack::Read: %s: %s", name, why);
    return false;
}

bool _CPack::InflateEntry(PakArchive& archive, const PakRecord& record, uint8_t* buffer, DWORD count, DWORD* read,
                          const char** why)
{
    auto fail = [&](DWORD error, const char* reason) {
        m_lastError = error;
        *why = reason;
        return false;
    };
    // The recorded size is what the entry holds: whatever the stream would
    // produce past it is never asked for, and an empty entry needs no stream.
    const auto want = static_cast<DWORD>(std::min<uint64_t>(count, record.size));
    DWORD produced = 0;
    if (want == 0)
        return true;
    if (want == record.size && InflateWholeEntry(archive, record, buffer)) {
        if (read != nullptr)
            *read = want;
        return true;
    }
    if (!archive.SeekTo(archive.DataStart() + record.offset))
        return fail(archive.file.LastError(), "cannot seek to the entry");
    if (m_inflater.InitInflate(-15) != Z_OK)
        return fail(ERROR_OUTOFMEMORY, "no memory for the inflater");

    uint32_t remaining = record.storedSize;
    int written = Z_OK;
    for (;;) {
        // Take all the inflater has (its buffer, then straight into ours).
        while (produced < want) {
            const uint32_t n = m_inflater.Read(buffer + produced, want - produced);
            if (n == 0)
                break;
            produced += n;
        }
        if (produced == want)
            break;
        const int last = m_inflater.LastResult();
        if (last < 0 && last != Z_BUF_ERROR)
            return fail(ERROR_BAD_FORMAT, "the stored data is damaged");
        if (written == Z_BUF_ERROR) { // input kept back for want of room
            written = m_inflater.Write(nullptr, 0);
            continue;
        }
        if (last == Z_STREAM_END || remaining == 0)
            return fail(ERROR_BAD_FORMAT, "the entry inflates to less than its recorded size");
        const DWORD chunk = std::min(remaining, kReadBufferSize);
        DWORD got = 0;
        if (!archive.file.Read(m_readBuffer.data(), chunk, &got) || got != chunk)
            return fail(got != chunk ? ERROR_HANDLE_EOF : archive.file.LastError(), "the stored data is cut short");
        remaining -= chunk;
        written = m_inflater.Write(m_readBuffer.data(), chunk);
    }
    if (read != nullptr)
        *read = produced;
    return true;
}

bool _CPack::InflateWholeEntry(PakArchive& archive, const PakRecord& record, uint8_t* buffer)
{
    if (m_wholeInflater != WholeInflater::Libdeflate)
        return false;
    const uint64_t dataSize = archive.fileSize - archive.DataStart();
    if (record.offset > dataSize || record.storedSize > dataSize - record.offset)
        return false; // cut short: the streaming read says where
    // The read buffer grows to hold the streams of most entries; a larger
    // one gets memory of its own for this read.
    std::unique_ptr<uint8_t[]> own;
    uint8_t* stored = nullptr;
    if (record.storedSize <= kKeptReadBufferSize) {
        if (m_readBuffer.size() < record.storedSize)
            m_readBuffer.resize(record.storedSize);
        stored = m_readBuffer.data();
    } else {
        own.reset(new (std::nothrow) uint8_t[record.storedSize]);
        stored = own.get();
    }
    DWORD got = 0;
    return stored != nullptr && archive.SeekTo(archive.DataStart() + record.offset) &&
           archive.file.Read(stored, record.storedSize, &got) && got == record.storedSize &&
           InflateExactly(stored, record.storedSize, buffer, record.size);
}

DWORD _CPack::GetFileCount()
{
    ScopedLock lock(m_directoryLock);
    return m_totals.fileCount;
}

ULONGLONG _CPack::GetTotalSize()
{
    ScopedLock lock(m_directoryLock);
    return m_totals.totalSize;
}
