// The list of puzzle stages offered to the player, their clear flags (kept
// in the stage files themselves; a mark that cannot be written is told in a
// message box), and installing the sample stages.
#include <string>
#include <vector>

#include "core/GameMessageBox.h"
#include "dungeon/puzzle/IniFile.h"
#include "dungeon/puzzle/PuzzleFiles.h"
#include "dungeon/puzzle/PuzzleStage.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/files/PlainFileName.h"
#include "engine/system/Log.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Memory.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Strings.h"

namespace {

constexpr size_t kTitleBytes = 20;

// The two lists run in parallel: one index gives a stage's file name and its title, so they must
// be filled and cleared together.
std::vector<std::string> g_fileNames;
std::vector<std::string> g_titles;

std::string EditPath(const std::string& name) { return MakeDataPath(kAssetEdit, name.c_str()); }

// For a name without a dot rfind gives npos, and substr then keeps the whole name.
std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

// The stage file of list entry i, or the current stage for i < 0; empty
// outside the list.
std::string StageFile(int index)
{
    if (index < 0)
        return CurrentPuzzleStage();
    if (static_cast<size_t>(index) >= g_fileNames.size())
        return std::string();
    return g_fileNames[static_cast<size_t>(index)];
}

} // namespace

// Appends the matching stages to the lists and returns how many it added. It does not clear them,
// so calling it twice with one pattern lists the same files twice.
int ListPuzzleStages(const char* pattern)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(EditPath(pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        // Only files with the archive attribute set are listed. The continue of a do-while jumps
        // to its condition, so FindNextFileA still moves on.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) == 0 ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const std::string name = found.cFileName;
        // This stem names a puzzle manual, not a stage, so the file is left out of the list.
        if (lstrcmpiA(Stem(name).c_str(), "詰めパズルマニュアル") == 0)
            continue;
        CIniFile file(EditPath(name));
        char title[256];
        // A stage without a title key is listed under its file name without the extension.
        CIniFile::CSection(&file, "text").GetString("title", title, sizeof title, Stem(name).c_str());
        std::string listed = CutToWholeCharacters(title, kTitleBytes);
        // The profile functions return a trailing comment as part of the value, so the title ends
        // at the first ";": "Cave;easy" is listed as "Cave".
        listed = listed.substr(0, listed.find(';'));
        g_fileNames.push_back(name);
        g_titles.push_back(listed);
        ++count;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return count;
}

bool InstallPuzzleFile(const char* name)
{
    if (name == nullptr || !IsPlainFileName(name))
        return false;
    const std::string target = EditPath(name);
    FindRecord record;
    int fromArchive = 0;
    // A target found with fromArchive 0 counts as installed and is not overwritten, which keeps
    // the clear mark written into it.
    if (FindDataFile(target.c_str(), &record, &fromArchive) && fromArchive == 0)
        return true;
    // The installer asks for numbered stages until one is missing: a missing
    // source is the list's end, not a fault to log.
    const std::string source = MakeDataPath(kAssetData, name);
    if (!FindDataFile(source.c_str(), &record, &fromArchive))
        return false;
    DWORD size = 0;
    void* bytes = ReadDataFile(source.c_str(), &size, 0, nullptr);
    if (bytes == nullptr)
        return false;
    const bool written = WriteDataFile(target.c_str(), bytes, size);
    // The buffer from ReadDataFile is this function's to release, whether or not the write
    // succeeded.
    LocalFree(bytes);
    if (!written)
        LogPrintf("InstallPuzzleFile: %s was not installed", name);
    return written;
}

int EDIT_CreateFileList()
{
    g_fileNames.clear();
    g_titles.clear();
    return ListPuzzleStages("*.txt");
}

// The pointer leads into g_fileNames, so it must not be kept across the next EDIT_CreateFileList.
// An index outside the list gives an empty string.
const char* EDIT_GetFileName(int index)
{
    return index >= 0 && static_cast<size_t>(index) < g_fileNames.size() ? g_fileNames[static_cast<size_t>(index)].c_str()
                                                                           : "";
}

const char* EDIT_GetTitle(int index)
{
    return index >= 0 && static_cast<size_t>(index) < g_titles.size() ? g_titles[static_cast<size_t>(index)].c_str() : "";
}

// A negative index asks about the current stage. An index past the list, or no current stage,
// answers false.
bool EDIT_IsClear(int index)
{
    const std::string name = StageFile(index);
    if (name.empty())
        return false;
    CIniFile file(EditPath(name));
    return CIniFile::CSection(&file, "condition").GetInt("clear", 0) != 0;
}

void EDIT_SetClear(int index)
{
    const std::string name = StageFile(index);
    if (name.empty())
        return;
    CIniFile file(EditPath(name));
    // The constructor has already made a profile call of its own, so the last error is cleared to
    // keep an older code from being taken for this write's.
    SetLastError(ERROR_SUCCESS);
    if (CIniFile::CSection(&file, "condition").WriteInt("clear", 1, 10))
        return;
    LogPrintf("EDIT_SetClear: the clear mark of %s was not written", name.c_str());
    std::string text = "パズルのクリアを記録できませんでした。";
    if (GetLastError() == static_cast<DWORD>(ERROR_FILE_TOO_LARGE))
        text += "\n" + TooLargeStageReason();
    ShowGameMessageBox(text.c_str(), "警告！", MB_OK);
}
