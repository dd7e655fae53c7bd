// _CPack: the PAK archives mounted beside the program, as one merged folder
// tree. Each archive mounted with an event has its directory read and parsed
// on a worker thread of its own, all at once (a blocking mount reads its own
// on the caller's thread); the trees are merged in mount order as each one's
// predecessors are merged, so the result does not depend on which worker
// finishes first. Lookups while workers run are safe and may miss archives
// not merged yet.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/DataPath.h"
#include "engine/files/PakDirectory.h"
#include "engine/files/WholeInflate.h"
#include "engine/files/ZStream.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Types.h"

struct PakArchive;

class _CPack {
public:
    // Directories and whole entries are inflated by `inflater`; partial
    // reads, and whatever it cannot take, by zlib.
    explicit _CPack(WholeInflater inflater = WholeInflater::Libdeflate);
    ~_CPack(); // CloseAll
    _CPack(const _CPack&) = delete;
    _CPack& operator=(const _CPack&) = delete;

    // Waits for running mounts, then empties the tree and closes every archive.
    void CloseAll();

    // Mode 0: of a file in several archives the later last write wins (the
    // first mounted on equal times); 1: the archive mounted later wins; 2: the
    // first mounted stays. The headers are checked here; the directory is read
    // on a worker, which signals `event` when done, failed or not. Without an
    // event the mount is synchronous, reads the directory on this thread, and
    // its result covers the directory too.
    // Archives of one batch (NewMountBatch) after one that failed are not
    // merged.
    bool Mount(LPCSTR path, int mode, HANDLE event, uint32_t batch = 0);
    uint32_t NewMountBatch();
    // The path of the first archive of the batch whose settled mount failed
    // (its headers or its directory), empty when none did.
    std::string FirstFailedMount(uint32_t batch);

    // Fills the record for the first entry that matches the name's last part
    // ('*' any run of bytes, '?' one byte); a null name continues
    // the record's previous search. A name that starts with the program
    // folder is taken relative to it. A name without a dot is matched as if
    // it ended with one, so "*.*" finds it and its bare name does not.
    bool Find(FindRecord* record, LPCSTR name);

    // Inflates the entry into the buffer, up to count bytes (clamped to the
    // entry's size); with a null buffer only reports the entry's size. The
    // recorded size is what the entry holds: a stream that goes on past it
    // still reads, one that ends short of it or is damaged fails. An empty
    // entry reads without touching its archive.
    bool Read(LPCSTR name, void* buffer, DWORD count, DWORD* read);

    // Read for the entry the record's last Find found, taken by its stored
    // name rather than through the search rules (which never find a name
    // without a dot by itself).
    bool ReadFound(const FindRecord& found, void* buffer, DWORD count, DWORD* read);

    DWORD GetFileCount();
    ULONGLONG GetTotalSize();

    // The last error of a mount, find or read: a Windows error code, 2 not
    // found, 11 bad format, 14 out of memory.
    DWORD LastError() const { return m_lastError; }

    // Tests: every worker waits for `gate` before it reads its directory, and
    // a blocking mount signals it once it waits for the mounts before it, so
    // it finds them still being read. Set before mounting.
    void HoldWorkersForTesting(HANDLE gate) { m_workerGate = gate; }

private:
    struct MountJob;
    static DWORD PakWorker(LPVOID parameter);
    void RunMountJob(MountJob& job);
    // Both with the mount lock held.
    void MergeParsedJobs();
    void Settle(MountJob& job);

    // Both with the directory lock held.
    const PakFolder* FindFolder(std::string_view folder) const;
    const PakEntry* FindMatch(FindRecord* record, LPCSTR name);

    // Locates the entry under the directory lock (null: not found), then
    // reads it; `name` is for the log line.
    template <typename Locate>
    bool ReadLocated(LPCSTR name, Locate locate, void* buffer, DWORD count, DWORD* read);
    bool InflateEntry(PakArchive& archive, const PakRecord& record, uint8_t* buffer, DWORD count, DWORD* read,
                      const char** why);
    // The entry whole and at once, its stream read into memory; false
    // (nothing reported) whenever the streaming inflate must decide.
    bool InflateWholeEntry(PakArchive& archive, const PakRecord& record, uint8_t* buffer);

    // Taken in this order when nested.
    CRITICAL_SECTION m_mountLock;     // the jobs waiting to merge, the workers, the batches
    CRITICAL_SECTION m_directoryLock; // the tree and the totals
    CRITICAL_SECTION m_archiveLock;   // the archive list, the read buffer and the inflater
    PakFolder m_root;
    PakTotals m_totals;
    std::vector<std::unique_ptr<PakArchive>> m_archives;
    std::deque<std::unique_ptr<MountJob>> m_mountJobs; // in mount order, not merged yet
    const PakArchive* m_lastSettled = nullptr;          // merged or refused last
    std::vector<HANDLE> m_workers;
    const WholeInflater m_wholeInflater;
    std::vector<uint8_t> m_readBuffer; // grows for whole entries up to a limit
    ZStream m_inflater;
    uint32_t m_batches = 0;
    HANDLE m_workerGate = nullptr;
    std::atomic<DWORD> m_lastError{0};
};
