// A program folder with a small, valid set of the eleven data table files,
// for loading the game database in tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/DataRecords.h"
#include "tests/support/DataFolders.h"

// The bytes of records as a table file holds them.
template <typename Record>
std::string FileBytes(const std::vector<Record>& records)
{
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
}

// A zero-filled record with its first field set.
template <typename Record>
Record RecordWithId(int32_t id)
{
    Record record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, &id, sizeof id);
    return record;
}

STAGEINFO StageRecord(int32_t stage, const char* appear, const char* raceItem, const char* unit);

// The eleven files in the order the loader reads them.
extern const char* const kTableFiles[11];

class TableFolder {
public:
    // Writes every file: stages 0-15 without suffixes, one record in each
    // other table (its first int32 is `id`).
    explicit TableFolder(int32_t id = 1);

    void Write(const std::string& file, const std::string& bytes) const;
    template <typename Record>
    void Write(const std::string& file, const std::vector<Record>& records) const
    {
        Write(file, FileBytes(records));
    }
    void Remove(const std::string& file) const;
    void RemoveAll() const;

    DataFolders folders;
};
