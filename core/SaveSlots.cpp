#include "core/SaveSlots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "engine/files/DataPath.h"
#include "engine/files/ZFBlock.h"
#include "engine/system/Log.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/Menus.h"
#include "core/SaveFile.h"

namespace {

struct SlotIndex {
    SaveSlotInfo slots[kSaveSlotCount];
    bool built = false;
    HMENU menu = nullptr;
};

SlotIndex g_index;

// The start of a save file is enough for its header: a list of a hundred
// slots reads half a kilobyte of each, not whole games.
constexpr DWORD kHeadBytes = 512;

bool FileOnDisk(const std::string& path, FindRecord* record)
{
    int fromArchive = 1;
    return !path.empty() && FindDataFile(path.c_str(), record, &fromArchive) && fromArchive == 0;
}

// The header of a save image from the start of its file; false when the
// file is damaged or its image has no room for a header. The rest of the
// file is read only when its start does not unpack to a header and the data
// length. An image that ends before the data length still names its game:
// the slot is listed, and loading it is refused.
bool ReadSaveHeader(HANDLE file, DWORD fileSize, SaveHeader* header)
{
    std::vector<BYTE> start;
    BYTE image[kSaveImageDataOffset];
    DWORD produced = 0;
    for (DWORD limit : {std::min(kHeadBytes, fileSize), fileSize}) {
        const size_t had = start.size();
        start.resize(limit);
        DWORD read = 0;
        if (!ReadFile(file, start.data() + had, static_cast<DWORD>(limit - had), &read, nullptr))
            return false;
        start.resize(had + read);
        produced = sizeof image;
        if (!ZUncompressBlockHead(start.data(), static_cast<DWORD>(start.size()), image, &produced))
            produced = 0;
        if (produced == sizeof image || start.size() >= fileSize || read < limit - had)
            break;
    }
    return ParseSaveHeader(image, produced, header);
}

// "save%03d.dat" (letters in any case) gives its number, else -1.
int SlotOfFileName(const char* name)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    const char pattern[] = "save###.dat";
    int slot = 0;
    for (size_t i = 0; i < sizeof pattern; ++i) {
        if (pattern[i] == '#') {
            if (name[i] < '0' || name[i] > '9')
                return -1;
            slot = slot * 10 + (name[i] - '0');
        } else if (lower(name[i]) != pattern[i]) {
            return -1; // also a name that ends early or goes on
        }
    }
    return slot;
}

// Of two spellings of one slot's name, the file a path to the slot opens:
// the exact spelling, else the first in name order (the one met first).
bool OpensForSlot(int slot, const char* name)
{
    const std::string path = SaveSlotPath(slot);
    return path.compare(path.find_last_of('\\') + 1, std::string::npos, name) == 0;
}

void ReadSlot(HANDLE find, const WIN32_FIND_DATAA& file, SaveSlotInfo* info)
{
    HANDLE handle = OpenFoundFile(find, &file);
    const bool read = handle != INVALID_HANDLE_VALUE && ReadSaveHeader(handle, file.nFileSizeLow, &info->header);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!read || info->header.size == 0) {
        info->header = ZeroSaveHeader();
        return;
    }
    FILETIME local{};
    FileTimeToLocalFileTime(&file.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &info->saved);
    info->present = true;
}

// One look at the save folder finds the slot files, and each is read through
// that search: a look per slot, or a path looked up per file, would walk the
// folders a hundred times.
void BuildIndex()
{
    for (SaveSlotInfo& info : g_index.slots) {
        info = SaveSlotInfo{};
        info.header = ZeroSaveHeader();
    }
    g_index.built = true;
    const std::string first = SaveSlotPath(0);
    const size_t folderEnd = first.find_last_of('\\');
    if (folderEnd == std::string::npos)
        return;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((first.substr(0, folderEnd + 1) + "save*.dat").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::map<int, WIN32_FIND_DATAA> files;
    do {
        const int slot = SlotOfFileName(data.cFileName);
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || slot < 0 || slot >= kSaveSlotCount)
            continue;
        const auto [entry, added] = files.emplace(slot, data);
        if (!added && OpensForSlot(slot, data.cFileName))
            entry->second = data;
    } while (FindNextFileA(find, &data));
    for (const auto& [slot, file] : files)
        ReadSlot(find, file, &g_index.slots[slot]);
    FindClose(find);
}

void WriteMenuTexts(HMENU menu)
{
    if (menu == nullptr)
        return;
    for (int slot = 0; slot < kSaveSlotCount; ++slot) {
        const std::string label = SaveSlotLabel(slot);
        const UINT load = kLoadCommandBase + static_cast<UINT>(slot);
        const UINT save = kSaveCommandBase + static_cast<UINT>(slot);
        ModifyMenuA(menu, load, MF_BYCOMMAND | (g_index.slots[slot].present ? MF_ENABLED : MF_GRAYED), load,
                    label.c_str());
        ModifyMenuA(menu, save, MF_BYCOMMAND | (slot == kSuspendSlot ? MF_GRAYED : MF_ENABLED), save, label.c_str());
    }
}

} // namespace

int SlotOfLoadCommand(UINT command)
{
    return command >= kLoadCommandBase && command < kLoadCommandBase + kSaveSlotCount
               ? static_cast<int>(command - kLoadCommandBase)
               : -1;
}

int SlotOfSaveCommand(UINT command)
{
    return command >= kSaveCommandBase && command < kSaveCommandBase + kSaveSlotCount
               ? static_cast<int>(command - kSaveCommandBase)
               : -1;
}

void ScanSaveSlots(HMENU menu, bool rescan)
{
    if (menu != nullptr)
        g_index.menu = menu;
    if (rescan)
        g_index.built = false;
    if (!g_index.built)
        BuildIndex();
    WriteMenuTexts(g_index.menu);
}

const SaveSlotInfo& GetSaveSlot(int slot)
{
    if (!g_index.built)
        BuildIndex();
    return g_index.slots[slot];
}

std::string SaveSlotLabel(int slot)
{
    const SaveSlotInfo& info = GetSaveSlot(slot);
    if (!info.present)
        return "----/--/--　--:--　データ無し";
    char text[160];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d　%02d:%02d　%s", info.saved.wYear, info.saved.wMonth,
                  info.saved.wDay, info.saved.wHour, info.saved.wMinute, info.header.title);
    return text;
}

void MarkSaveSlotSaved(int slot, const SaveHeader& header, const SYSTEMTIME& taken)
{
    if (!g_index.built)
        BuildIndex();
    SaveSlotInfo& info = g_index.slots[slot];
    CopySaveText(info.header.title, header.title);
    CopySaveText(info.header.script, header.script);
    CopySaveText(info.header.label, header.label);
    info.header.size = header.size;
    info.header.version = header.version;
    info.saved = taken;
    info.present = true;
}

bool GetSaveSlotTime(FILETIME* time, int slot)
{
    if (time == nullptr || slot < 0 || slot >= kSaveSlotCount || !GetSaveSlot(slot).present)
        return false;
    FILETIME local{};
    return SystemTimeToFileTime(&g_index.slots[slot].saved, &local) && LocalFileTimeToFileTime(&local, time);
}

bool GetSaveSlotTitles(UINT saveCommand, const char** slotTitle, const char** currentTitle)
{
    *slotTitle = nullptr;
    *currentTitle = nullptr;
    const int slot = SlotOfSaveCommand(saveCommand);
    if (slot < 0 || slot > kSystemSaveSlot || saveCommand == kSaveCommandBase + kSystemSaveSlot ||
        !GetSaveSlot(slot).present)
        return false;
    *slotTitle = g_index.slots[slot].header.title;
    *currentTitle = g_SaveData.header.title;
    return true;
}

bool RecoverSaveSlot()
{
    const std::string suspend = SaveSlotPath(kSuspendSlot);
    const std::string waiting = SaveSlotPath(kSuspendWaitingSlot);
    FindRecord record;
    if (!FileOnDisk(suspend, &record) && FileOnDisk(waiting, &record)) {
        if (!MoveFileExA(waiting.c_str(), suspend.c_str(), MOVEFILE_REPLACE_EXISTING))
            LogPrintf("RecoverSaveSlot: cannot move %s to %s", waiting.c_str(), suspend.c_str());
        ScanSaveSlots(nullptr, true);
    }
    return true;
}
