// Reading one data table file (asset kind 9) into its table.
#pragma once

#include <string>
#include <vector>

#include "gamedata/TableBytes.h"

// A table file read whole ("data\NAME.dat"), released with the object.
class TableFileBytes {
public:
    explicit TableFileBytes(const std::string& name);
    ~TableFileBytes();
    TableFileBytes(const TableFileBytes&) = delete;
    TableFileBytes& operator=(const TableFileBytes&) = delete;

    // False for a missing file (which the file service has logged).
    bool Found() const { return m_bytes != nullptr; }
    const void* Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_size; }

private:
    void* m_bytes = nullptr;
    std::size_t m_size = 0;
};

void LogTableSizeError(const char* line);

// Loads the file into the table. A missing file gives false; a size that is
// not a whole multiple of the record size logs `sizeError` and gives false.
// The table is only changed on success.
template <typename Record>
bool LoadTableFile(const std::string& name, const char* sizeError, std::vector<Record>* table)
{
    const TableFileBytes file(name);
    if (!file.Found())
        return false;
    if (!TableFromBytes(file.Bytes(), file.Size(), table)) {
        LogTableSizeError(sizeError);
        return false;
    }
    return true;
}
