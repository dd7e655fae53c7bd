// What the record lists (read pages, select records) share: finding a
// script's record, and loading their files. A list has `records` (each with
// a `script` name), Clear(), Parse(bytes, size) and a `loaded` flag.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Strings.h"
#include "platform/win32/Types.h"

// The script's record, matched without regard to letter case; a new empty
// one is appended when there is none.
template <typename Record>
Record& FindOrAddRecord(std::vector<Record>* records, const char* script)
{
    const size_t length = std::strlen(script);
    auto record = std::find_if(records->begin(), records->end(), [&](const Record& r) {
        return CompareCp932NoCase(r.script.data(), r.script.size(), script, length) == 0;
    });
    if (record != records->end())
        return *record;
    records->push_back({script, {}});
    return records->back();
}

// Empties the list and parses the whole file into it; false when the file
// cannot be read or is damaged.
template <typename List>
bool LoadRecordFile(List* list, const char* path)
{
    list->Clear();
    DWORD size = 0;
    BYTE* bytes = static_cast<BYTE*>(ReadDataFile(path, &size, 0, nullptr));
    if (bytes == nullptr)
        return false;
    const bool parsed = list->Parse(bytes, size);
    LocalFree(bytes);
    return parsed;
}

// On the list's first use this run: reads its file when there is one (no
// file is an empty list). False when the file is there but cannot be
// loaded; the next use tries again.
template <typename List>
bool LoadRecordFileOnce(List* list, const char* path)
{
    if (list->loaded)
        return true;
    if (FindDataFile(path, nullptr, nullptr)) {
        if (!LoadRecordFile(list, path))
            return false;
    } else {
        list->Clear();
    }
    list->loaded = true;
    return true;
}
