// Built-in tables are written as rows of a readable source table and turned
// into records one by one.
#pragma once

#include <cstddef>
#include <vector>

template <typename Record, typename Row, std::size_t N>
std::vector<Record> RecordsFromRows(const Row (&rows)[N], Record (*makeRecord)(const Row&))
{
    std::vector<Record> table;
    table.reserve(N);
    for (const Row& row : rows)
        table.push_back(makeRecord(row));
    return table;
}
