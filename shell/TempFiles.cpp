/*
 * Empties the program's temporary folder of plain files, using one built path both as the search
 * pattern and as the source of the folder name.
 */
#include "shell/TempFiles.h"

#include <string>

#include "engine/files/DataPath.h"
#include "engine/system/Product.h"
#include "platform/win32/FileApi.h"

void DeleteTempFiles()
{
    // "*.*" carries its own extension, so the kind adds no ".tmp".
    char pattern[MAX_PATH];
    if (BuildDataPath(pattern, kAssetTempFile, kProductKey, "*.*") == nullptr)
        return;
    const std::string patternText = pattern;
    // Keeps the last backslash, so that a found name can be appended directly.
    const std::string folder = patternText.substr(0, patternText.rfind('\\') + 1);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
