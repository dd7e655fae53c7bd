/*
 * Finds add-on packs, works out a power-of-two scale, empties a folder of its plain files and
 * loads a data file into a string.
 */
#include "shell/ShellHelpers.h"

#include <cstdio>
#include <string>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Product.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Memory.h"

bool HasAddonPack(int number)
{
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "plus_vol%d.pak", number);
    return FindDataFile(MakeDataPath(0, name), nullptr, nullptr);
}

// A level outside 0 to 30 gives 1, because a shift by 31 or more does not fit an int. Level 3
// gives 8.
int GetReduceScale(int level) { return level >= 0 && level < 31 ? 1 << level : 1; }

void DeleteTempFiles()
{
    const std::string folder = MakeDataPath(7, kProductKey);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // Skipping directories also passes over the "." and ".." entries.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::string ReadDataFileText(const char* path)
{
    DWORD count = 0;
    void* data = ReadDataFile(path, &count, 0, nullptr);
    if (data == nullptr)
        return {};
    // Built from the byte count, so zero bytes inside the file are kept.
    std::string text(static_cast<const char*>(data), count);
    LocalFree(data);
    return text;
}
