/*
 * Looks in the folder that holds slot 0's file and deletes whatever matches the name pattern of a
 * save temporary, logging each result.
 */
#include "core/SaveTemporaries.h"

#include <string>

#include "core/SaveFile.h"
#include "engine/system/Log.h"
#include "platform/win32/FileApi.h"

void DeleteStaleSaveTemporaries()
{
    const std::string slot = SaveSlotPath(0);
    // The separator stays on the folder. A path without one gives npos, npos + 1 wraps to 0 and
    // the folder comes out empty, so nothing is searched.
    const std::string folder = slot.substr(0, slot.find_last_of("\\/") + 1);
    if (folder.empty())
        return;
    // A slot file's name, a dot and the six characters of its temporary.
    const std::string pattern = folder + "save???.dat.??????";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const std::string path = folder + found.cFileName;
        if (DeleteFileA(path.c_str()))
            LogPrintf("DeleteStaleSaveTemporaries: %s was left by an unfinished save and is deleted", found.cFileName);
        else
            LogPrintf("DeleteStaleSaveTemporaries: cannot delete %s", found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
