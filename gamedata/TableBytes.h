// The step from a data file's bytes to its table: a file is its records back
// to back, accepted only when its size is a whole multiple of the record size.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

// Replaces the table with the records of the bytes; false, leaving the table
// as it was, when the size is not a whole multiple of the record size.
template <typename Record>
bool TableFromBytes(const void* bytes, std::size_t size, std::vector<Record>* table)
{
    if (size % sizeof(Record) != 0)
        return false;
    table->resize(size / sizeof(Record));
    if (size != 0)
        std::memcpy(table->data(), bytes, size);
    return true;
}
