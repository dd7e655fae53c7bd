/*
 * Keeps the taken choices in memory and mirrors them to one save file. RecordSelectChoice is the
 * way in for a new choice: it checks the select number, loads the file on first use, adds the
 * value, and rewrites the whole file only when the value was new. Parse and Serialize are the two
 * directions of one byte format, so a change to the order of counts, names and values in one must
 * be made in the other.
 */
#include "script/SelectRecordList.h"

#include <algorithm>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "script/RecordBytes.h"
#include "script/RecordFile.h"

SelectRecordList g_SelectRecords;

namespace {

constexpr int kSelectRecordSave = 901;

// A record needs at least its name's NUL and its select count; a select its
// value count; a value its four bytes.
constexpr size_t kMinRecordSize = 1 + 4;
constexpr size_t kMinSelectSize = 4;
constexpr size_t kValueSize = 4;

bool ReadSelect(RecordReader& reader, std::vector<int32_t>* values)
{
    size_t count = 0;
    if (!reader.ReadCount(kValueSize, &count))
        return false;
    values->resize(count);
    for (int32_t& value : *values)
        reader.ReadInt32(&value);
    return true;
}

bool ReadRecord(RecordReader& reader, SelectRecord* record)
{
    size_t count = 0;
    if (!reader.ReadString(&record->script) || !reader.ReadCount(kMinSelectSize, &count))
        return false;
    record->selects.resize(count);
    // Stops at the first select that cannot be read; the selects after it stay empty and the
    // record is reported as failed.
    return std::all_of(record->selects.begin(), record->selects.end(),
                       [&reader](std::vector<int32_t>& values) { return ReadSelect(reader, &values); });
}

} // namespace

bool SelectRecordList::Parse(const BYTE* data, size_t size)
{
    Clear();
    // Zero bytes hold not even a record count, so they are accepted as an empty list before any
    // reading starts.
    return size == 0 || ReadRecordList(data, size, kMinRecordSize, "select records", ReadRecord, &records);
}

std::vector<BYTE> SelectRecordList::Serialize() const
{
    std::vector<BYTE> bytes;
    AppendInt32(&bytes, static_cast<int32_t>(records.size()));
    for (const SelectRecord& record : records) {
        AppendString(&bytes, record.script);
        AppendInt32(&bytes, static_cast<int32_t>(record.selects.size()));
        for (const std::vector<int32_t>& values : record.selects) {
            AppendInt32(&bytes, static_cast<int32_t>(values.size()));
            for (int32_t value : values)
                AppendInt32(&bytes, value);
        }
    }
    return bytes;
}

// The select must not be negative, as the cast would turn it into a huge index; RecordSelectChoice
// checks this first. Select 3 on a record with one select grows it to four, leaving 1 and 2 empty.
bool SelectRecordList::Add(const char* script, int select, int32_t value)
{
    std::vector<std::vector<int32_t>>& selects = FindOrAddRecord(&records, script).selects;
    if (selects.size() <= static_cast<size_t>(select))
        selects.resize(static_cast<size_t>(select) + 1);
    std::vector<int32_t>& values = selects[static_cast<size_t>(select)];
    if (std::find(values.begin(), values.end(), value) != values.end())
        return false;
    values.push_back(value);
    return true;
}

bool LoadSelectRecords(const char* path) { return LoadRecordFile(&g_SelectRecords, path); }

bool SaveSelectRecords(const char* path)
{
    const std::vector<BYTE> bytes = g_SelectRecords.Serialize();
    return WriteDataFile(path, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool RecordSelectChoice(const char* script, int select, int32_t value)
{
    if (script == nullptr)
        script = "";
    if (select < 0 || select > kMaxSelectNumber) {
        LogPrintf("RecordSelectChoice: select %d of %s is outside 0 to %d", select, script, kMaxSelectNumber);
        return false;
    }
    const std::string path = MakeDataPath(kAssetSave, kSelectRecordSave);
    // On a failed load nothing is added or written, so a file that could not be read is not
    // replaced by a nearly empty list.
    if (!LoadRecordFileOnce(&g_SelectRecords, path.c_str()))
        return false;
    if (!g_SelectRecords.Add(script, select, value))
        return true;
    return SaveSelectRecords(path.c_str());
}
