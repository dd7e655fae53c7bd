// The step from a data file's bytes to its table: a file is its records back
// to back, accepted only when its size is a whole multiple of the record size.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

// Replaces the table with the records of the bytes; false, leaving the table
// as it was, when the size is not a whole multiple of the record size.
template <typename Record>
bool TableFromBytes(const void* bytes, std::size_t size, std::vector<Record>* table)
{
    static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) == 1);
    if (size % sizeof(Record) != 0)
        return false;
    // Records are trivially copyable and byte-aligned: assign copies the
    // whole block at once.
    const Record* records = static_cast<const Record*>(bytes);
    table->assign(records, records + size / sizeof(Record));
    return true;
}
