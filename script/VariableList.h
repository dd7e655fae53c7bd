// The variables the debug "Value List" window shows, read from the script
// file "_variable.esc": after the token "グローバル変数インデックス", one name
// per line with an optional comment after a "/", "/" lines as remarks, up
// to the name "end".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct VariableListEntry {
    std::string name;
    std::string comment;
};

// Never reads past `size`; a text without the start token gives no entries.
std::vector<VariableListEntry> ParseVariableList(const char* text, size_t size);
