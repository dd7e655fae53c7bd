#include "shell/menus/ScriptSaveFunctions.h"

#include "engine/system/Log.h"
#include "platform/win32/Messages.h"
#include "shell/MainWindow.h"
#include "core/SaveGame.h"
#include "core/SaveSlots.h"
#include "shell/menus/SaveLoadMenu.h"

namespace {

// A slot outside the table would arrive as another command (a load of
// slot 200 is the save of slot 0), so it never reaches the window.
void PostSlotCommand(const char* function, UINT base, int slot, int lastSlot)
{
    if (slot < 0 || slot > lastSlot) {
        LogPrintf("%s: slot %d is not one of 0..%d", function, slot, lastSlot);
        return;
    }
    PostMessageA(g_MainWindow, WM_COMMAND, base + static_cast<UINT>(slot), 0);
}

} // namespace

void _SaveMenu() { OpenSaveMenuSP(); }
void _LoadMenu() { OpenLoadMenuSP(); }

void _SaveGameFile(int slot) { PostSlotCommand("_SaveGameFile", kSaveCommandBase, slot, kPlayerSlotCount - 1); }
void _LoadGameFile(int slot) { PostSlotCommand("_LoadGameFile", kLoadCommandBase, slot, kSuspendSlot); }

void _LoadGameData(int slot, bool interactive)
{
    if (slot > kSystemSaveSlot)
        return;
    LoadGameData(kLoadCommandBase + static_cast<UINT>(slot < 0 ? kSystemSaveSlot : slot), interactive);
}
