// The column layout of every game table as text: one column per field, array
// members numbered ("level0", "min0", ...). Shared by tablegen, which builds
// record files from the text, and dbdump, which prints tables as that text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class ColumnType { Int32, UInt32, Float32, Float64, Text };

struct Column {
    std::string name;
    ColumnType type;
    std::size_t offset;
    std::size_t width; // bytes of a text field
};

struct TableSchema {
    std::string name; // the file name, or "skill", "skilleffect", "trap"
    std::size_t recordSize;
    std::vector<Column> columns;
    bool builtIn;
};

// The eleven file tables of the game database in load order, the puzzle
// stages' name table "btEdit", then the three built-in ones.
const std::vector<TableSchema>& TableSchemas();
const TableSchema* FindTableSchema(std::string_view name);
