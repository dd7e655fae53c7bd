// Reading and writing the packed little-endian records of the script data
// block and the record files. The reader checks every count against the
// bytes that are left, so damaged data is refused, never read past.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/system/Log.h"
#include "platform/win32/Types.h"

class RecordReader {
public:
    RecordReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool ReadInt32(int32_t* value);
    // A count that must be 0 or more and leave room for that many items of
    // at least `itemSize` bytes each.
    bool ReadCount(size_t itemSize, size_t* count);
    // Bytes up to a NUL, which is skipped; false when no NUL is left.
    bool ReadString(std::string* text);
    bool ReadBytes(size_t count, const BYTE** bytes);

    size_t Position() const { return m_position; }
    bool AtEnd() const { return m_position == m_size; }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Reads a record count and that many records with `read` (reader, record)
// -> bool, which must use the input whole. Damaged input is logged under
// `what` and gives false, leaving `records` as it was.
template <typename Record, typename ReadRecord>
bool ReadRecordList(const BYTE* data, size_t size, size_t minRecordSize, const char* what, ReadRecord read,
                    std::vector<Record>* records)
{
    RecordReader reader(data, size);
    size_t count = 0;
    bool intact = reader.ReadCount(minRecordSize, &count);
    std::vector<Record> parsed(intact ? count : 0);
    intact = intact && std::all_of(parsed.begin(), parsed.end(), [&](Record& record) { return read(reader, &record); });
    if (!intact || !reader.AtEnd()) {
        LogPrintf("%s: damaged at byte %zu of %zu", what, reader.Position(), size);
        return false;
    }
    *records = std::move(parsed);
    return true;
}

uint32_t ReadUint32At(const BYTE* bytes);
void WriteUint32At(BYTE* bytes, uint32_t value);

void AppendInt32(std::vector<BYTE>* out, int32_t value);
// The text's bytes and a NUL.
void AppendString(std::vector<BYTE>* out, const std::string& text);
