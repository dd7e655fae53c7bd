// Loading the record files (read pages, select records) into their lists.
// A list has Clear(), Parse(bytes, size) and a `loaded` flag.
#pragma once

#include "platform/win32/Types.h"
#include "script/pending/EngineLibrary.h"

// Empties the list and parses the whole file into it; false when the file
// cannot be read or is damaged.
template <typename List>
bool LoadRecordFile(List* list, const char* path)
{
    list->Clear();
    DWORD size = 0;
    BYTE* bytes = ReadDataFile(path, &size, 0, nullptr);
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
