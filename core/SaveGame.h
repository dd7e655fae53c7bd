// Saving and loading games: the record filled from the running game, written
// to a slot, read back and resumed.
#pragma once

#include <string>

#include "platform/win32/Types.h"
#include "core/SaveData.h"

// Results shared by the three operations.
constexpr int kSaveDone = 0;
constexpr int kSaveReadFailed = 1;
constexpr int kSaveWriteFailed = 2;
constexpr int kSaveBlockFailed = 3; // a block could not be pushed or restored
constexpr int kSaveNoSuchCommand = 4;
constexpr int kSaveCancelled = 5;

// Fills record 0 (g_SaveData) or 1 (g_SaveDataAlt) from the running game and
// optionally writes it. A title sets the header (an empty title or one that
// begins with "*" keeps the old one; an empty label takes the current one);
// no title refreshes only the party block. Record 0 writes slot 100, record
// 1 slot 101 (through SaveToSlot), a record over 100 the file of slot
// record + 100 at once. A block writer that fails leaves the record as it
// was and writes nothing.
int PushGameData(const char* title, const char* label, bool write, bool interactive, bool force, int record);

// The report of a player slot written from the record. A slot gets the last
// pushed game, which may be older than what is on screen, so the report
// names the point and time of the state it holds.
std::string SavedMessage(const SaveData& record);

// Writes the record of a save command's slot (g_SaveData; slot 101
// g_SaveDataAlt). Player slots ask before overwriting (interactive) or
// refuse with 5 (not interactive, not forced), and report the outcome in a
// message box when interactive. Slots 100 and 101 are quiet.
int SaveToSlot(UINT command, bool interactive, bool force);

// Loads the slot of a load command and resumes the game there. The whole
// save is checked before anything of the running game changes: a damaged
// one gives 1 (unreadable, or resuming at a script or label that is not
// there, with the message when interactive) or 3 (a damaged block) with the
// game and the file untouched.
int LoadGameData(UINT command, bool interactive);
