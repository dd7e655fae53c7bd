/*
 * Keeps an in-memory index of the save slots, so that menus and titles need no file access once it
 * is built. The index is filled from the headers of the save files on first use or on a requested
 * rescan, and a finished save updates its own entry directly. ScanSaveSlots also writes the
 * entries into the load and save menus. RecoverSaveSlot moves a waiting suspend save into place
 * and then rescans.
 */
#include "shell/core/SaveSlots.h"

#include <cstdio>
#include <cstring>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/files/ZFBlock.h"
#include "engine/system/Log.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Menus.h"
#include "shell/core/SaveFile.h"

namespace {

struct SlotIndex {
    SaveSlotInfo slots[kSaveSlotCount];
    bool built = false;
    HMENU menu = nullptr;
};

// While built is false the entries are stale or empty, so readers build first.
SlotIndex g_index;

// The start of a save file is enough for its header: a list of a hundred
// slots reads a few kilobytes of each, not whole games.
constexpr DWORD kHeadBytes = 4096;

// A copy found inside an archive does not count: slots are files on disk.
bool FileOnDisk(const std::string& path, FindRecord* record)
{
    int fromArchive = 1;
    return !path.empty() && FindDataFile(path.c_str(), record, &fromArchive) && fromArchive == 0;
}

// The header of a save image from the start of its file; false when the
// file is missing, damaged, or its image has no room for a header.
bool ReadSaveHeader(const std::string& path, SaveHeader* header, DWORD fileSize)
{
    BYTE image[kSaveImageDataOffset];
    // The second pass reads the whole file, for a header that the first 4096 bytes could not
    // yield.
    for (DWORD limit : {kHeadBytes, fileSize}) {
        DWORD count = 0;
        void* start = ReadDataFile(path.c_str(), &count, limit, nullptr);
        DWORD produced = sizeof image;
        // A shorter result is refused, because ParseSaveImage is given the full header area.
        const bool ok = start != nullptr && ZUncompressBlockHead(start, count, image, &produced) &&
                        produced == sizeof image;
        LocalFree(start);
        if (ok) {
            SaveData record;
            ParseSaveImage(image, sizeof image, &record);
            *header = record.header;
            return true;
        }
        // The whole file has been tried already: a 3000-byte file ends here after the first pass,
        // while a 20000-byte one gets its second.
        if (count >= fileSize)
            break;
    }
    return false;
}

void ReadSlot(int slot, SaveSlotInfo* info)
{
    *info = SaveSlotInfo{};
    info->header = ZeroSaveHeader();
    const std::string path = SaveSlotPath(slot);
    FindRecord record;
    // A header size of 0 counts as an empty slot too. The header is zeroed again because the
    // failed read may have filled it.
    if (!FileOnDisk(path, &record) || !ReadSaveHeader(path, &info->header, record.sizeLow) || info->header.size == 0) {
        info->header = ZeroSaveHeader();
        return;
    }
    // The slot's time is the file's last write, kept as local time for the labels.
    FILETIME local{};
    FileTimeToLocalFileTime(&record.lastWriteTime, &local);
    FileTimeToSystemTime(&local, &info->saved);
    info->present = true;
}

void BuildIndex()
{
    for (int slot = 0; slot < kSaveSlotCount; ++slot)
        ReadSlot(slot, &g_index.slots[slot]);
    g_index.built = true;
}

void WriteMenuTexts(HMENU menu)
{
    if (menu == nullptr)
        return;
    for (int slot = 0; slot < kSaveSlotCount; ++slot) {
        const std::string label = SaveSlotLabel(slot);
        const UINT load = kLoadCommandBase + static_cast<UINT>(slot);
        const UINT save = kSaveCommandBase + static_cast<UINT>(slot);
        // The command id is passed again as the new id, so the item keeps its command while its
        // text and state change.
        ModifyMenuA(menu, load, MF_BYCOMMAND | (g_index.slots[slot].present ? MF_ENABLED : MF_GRAYED), load,
                    label.c_str());
        // The suspend slot is listed but cannot be chosen as a place to save.
        ModifyMenuA(menu, save, MF_BYCOMMAND | (slot == kSuspendSlot ? MF_GRAYED : MF_ENABLED), save, label.c_str());
    }
}

} // namespace

int SlotOfLoadCommand(UINT command)
{
    // kLoadCommandBase + 3 gives slot 3; a command outside the range gives -1.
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
    // The menu is remembered, so a later call with null still refreshes its texts.
    if (menu != nullptr)
        g_index.menu = menu;
    if (rescan)
        g_index.built = false;
    if (!g_index.built)
        BuildIndex();
    WriteMenuTexts(g_index.menu);
}

// The slot is not checked here: it must lie from 0 to kSaveSlotCount - 1.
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

// Records a finished save without reading its file back. The menu texts are left alone;
// ScanSaveSlots rewrites them.
void MarkSaveSlotSaved(int slot, const SaveHeader& header)
{
    // Built before the entry is changed, since a later first build would overwrite it and until
    // then the other slots would look empty.
    if (!g_index.built)
        BuildIndex();
    SaveSlotInfo& info = g_index.slots[slot];
    CopySaveText(info.header.title, header.title);
    CopySaveText(info.header.script, header.script);
    CopySaveText(info.header.label, header.label);
    info.header.size = header.size;
    info.header.version = header.version;
    GetLocalTime(&info.saved);
    info.present = true;
}

bool GetSaveSlotTime(FILETIME* time, int slot)
{
    // The range test must come before GetSaveSlot, which indexes unchecked. That call also builds
    // the index read directly below.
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
    // Together these tests admit only present slots below kSystemSaveSlot.
    if (slot < 0 || slot > kSystemSaveSlot || saveCommand == kSaveCommandBase + kSystemSaveSlot ||
        !GetSaveSlot(slot).present)
        return false;
    *slotTitle = g_index.slots[slot].header.title;
    *currentTitle = g_SaveData.header.title;
    // Both titles point into live records, so a rescan or a new save changes the text behind them.
    return true;
}

bool RecoverSaveSlot()
{
    const std::string suspend = SaveSlotPath(kSuspendSlot);
    const std::string waiting = SaveSlotPath(kSuspendWaitingSlot);
    FindRecord record;
    // The waiting file is moved only when no suspend save exists, so an existing one is never
    // replaced by it.
    if (!FileOnDisk(suspend, &record) && FileOnDisk(waiting, &record)) {
        if (!MoveFileExA(waiting.c_str(), suspend.c_str(), MOVEFILE_REPLACE_EXISTING))
            LogPrintf("RecoverSaveSlot: cannot move %s to %s", waiting.c_str(), suspend.c_str());
        // The files may have changed places, so the index is rebuilt and the remembered menu
        // follows.
        ScanSaveSlots(nullptr, true);
    }
    return true;
}
