/*
 * Remembers read pages as bits in g_ReadPages, which the free functions here share. MarkPageRead
 * checks the page, has the save read on first use and sets the bit through Mark, which raises the
 * changed flag. SaveRecords later writes the list only if that flag is up, and lowers it after a
 * successful write.
 */
#include "script/ReadPageList.h"

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "script/RecordBytes.h"
#include "script/RecordFile.h"

ReadPageList g_ReadPages;

namespace {

constexpr int kReadPageSave = 900;

// A record needs at least its name's NUL and its byte count.
constexpr size_t kMinRecordSize = 1 + 4;

// Takes the fields in the order Serialize appends them, so the two must change together.
bool ReadRecord(RecordReader& reader, ReadPageRecord* record)
{
    size_t length = 0;
    const BYTE* bits = nullptr;
    if (!reader.ReadString(&record->script) || !reader.ReadCount(1, &length) || !reader.ReadBytes(length, &bits))
        return false;
    record->pages.assign(bits, bits + length);
    return true;
}

} // namespace

bool ReadPageList::Parse(const BYTE* data, size_t size)
{
    // Clearing first also drops marks not yet saved, together with their changed flag.
    Clear();
    return size == 0 || ReadRecordList(data, size, kMinRecordSize, "read page records", ReadRecord, &records);
}

std::vector<BYTE> ReadPageList::Serialize() const
{
    std::vector<BYTE> bytes;
    AppendInt32(&bytes, static_cast<int32_t>(records.size()));
    for (const ReadPageRecord& record : records) {
        AppendString(&bytes, record.script);
        AppendInt32(&bytes, static_cast<int32_t>(record.pages.size()));
        bytes.insert(bytes.end(), record.pages.begin(), record.pages.end());
    }
    return bytes;
}

bool ReadPageList::Mark(const char* script, int page)
{
    std::vector<BYTE>& pages = FindOrAddRecord(&records, script).pages;
    // Page 10 lands in byte 1 under bit value 4, so an empty record grows to two bytes. The page
    // must not be negative, as the cast would turn it into a huge index.
    const size_t byte = static_cast<size_t>(page) / 8;
    const BYTE bit = static_cast<BYTE>(1u << (page % 8));
    if (pages.size() <= byte)
        pages.resize(byte + 1, 0);
    const bool wasRead = (pages[byte] & bit) != 0;
    // Marking a page again leaves the flag alone, so rereading old text causes no write.
    if (!wasRead) {
        pages[byte] |= bit;
        changed = true;
    }
    return wasRead;
}

// The loaded flag is left as it is.
void ReadPageList::Clear()
{
    records.clear();
    changed = false;
}

bool LoadRecords(const char* path) { return LoadRecordFile(&g_ReadPages, path); }

// Leaves the changed flag to SaveRecords, so calling this directly does not count as a save.
bool SerializeRecords(const char* path)
{
    const std::vector<BYTE> bytes = g_ReadPages.Serialize();
    return WriteDataFile(path, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool SaveRecords()
{
    if (!g_ReadPages.changed)
        return false;
    // Cleared only after a good write: a failed one is tried again.
    const bool written = SerializeRecords(MakeDataPath(kAssetSave, kReadPageSave));
    if (written)
        g_ReadPages.changed = false;
    return written;
}

bool MarkPageRead(const char* script, int page, bool* wasRead)
{
    *wasRead = false;
    // Null shares the record of the empty name, and is replaced before the log line prints it.
    if (script == nullptr)
        script = "";
    if (page < 0)
        return false;
    // The limit keeps one script's bits within 131,072 bytes.
    if (page > kMaxReadPage) {
        LogPrintf("MarkPageRead: page %d of %s is beyond the last page %d", page, script, kMaxReadPage);
        return false;
    }
    // Loading has to precede the mark, because Parse empties the list. Leaving on failure also
    // keeps the changed flag down, so SaveRecords does not replace an unreadable file with a
    // nearly empty list.
    if (!LoadRecordFileOnce(&g_ReadPages, MakeDataPath(kAssetSave, kReadPageSave)))
        return false;
    *wasRead = g_ReadPages.Mark(script, page);
    return true;
}
