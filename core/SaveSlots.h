// The slot index: what each save slot holds (title, time, present), read
// from the slot files once and kept up to date by the saves of this run, and
// the slots' texts in the main window's save and load menus.
//   0..99  player slots, load command 40200 + n, save command 40400 + n
//   100    the automatic save, which also holds the system variables
//   101    the suspend slot; 201 its waiting copy
#pragma once

#include <string>

#include "platform/win32/Clock.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Types.h"
#include "core/SaveData.h"

constexpr int kSaveSlotCount = 102;
constexpr int kPlayerSlotCount = 100;
constexpr int kSystemSaveSlot = 100;
constexpr int kSuspendSlot = 101;
constexpr int kSuspendWaitingSlot = 201;
constexpr UINT kLoadCommandBase = 40200;
constexpr UINT kSaveCommandBase = 40400;

struct SaveSlotInfo {
    SaveHeader header;
    SYSTEMTIME saved{}; // local time
    bool present = false;
};

// The slot of a load or save command, or -1 for any other command.
int SlotOfLoadCommand(UINT command);
int SlotOfSaveCommand(UINT command);

// Builds the index (once, or again with rescan) and writes every slot's text
// and state into the menu's save and load items. A null menu stands for the
// one given last.
void ScanSaveSlots(HMENU menu, bool rescan);
// The index entry of slot 0..101 (building the index first when needed).
const SaveSlotInfo& GetSaveSlot(int slot);
// "YYYY/MM/DD　hh:mm　title", or "----/--/--　--:--　データ無し" for an empty slot.
std::string SaveSlotLabel(int slot);
// A save of this run: the entry takes the record's texts and the time its
// state was taken.
void MarkSaveSlotSaved(int slot, const SaveHeader& header, const SYSTEMTIME& taken);

// The slot's save time as UTC; false for a slot over 101 or an empty one.
bool GetSaveSlotTime(FILETIME* time, int slot);
// For a save command of slots 0..100 (not 40500) whose slot is present: the
// slot's title and the title of the last pushed game. Else both null, false.
bool GetSaveSlotTitles(UINT saveCommand, const char** slotTitle, const char** currentTitle);

// At start-up: a waiting suspend copy (save201) becomes the suspend slot
// unless a newer save101 is already there.
bool RecoverSaveSlot();
