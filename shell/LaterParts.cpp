/*
 * Gives the rest of the shell something to call for menus, save slots and title data. Queries
 * answer false, most actions just log their name, and the quit request also posts a message to the
 * main window.
 */
#include "shell/LaterParts.h"

#include "engine/files/PakSet.h"
#include "platform/win32/Messages.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/core/NotBuilt.h"
#include "shell/core/Settings.h"

int g_SystemMenuLocked = 0;

// Leaves the step unchanged and returns true, so RunUpdates goes on to the mode's update on each
// pass.
bool UpdateSystemMenu(double*) { return true; }



bool IsTitleOrQuitConfirmOpen() { return false; }
bool IsQuitConfirmOpen() { return false; }
// Until the confirmation menus exist, the player's choice to quit stands.
void OpenReturnToTitleConfirm() { LogNotBuilt("OpenReturnToTitleConfirm"); }
void OpenQuitConfirm()
{
    LogNotBuilt("OpenQuitConfirm");
    // Posted, not sent: the call returns before the window handles the message.
    PostMessageA(g_MainWindow, 0x40A, 0, 0);
}
bool CanOpenSystemMenu() { return false; }
bool ToggleSystemMainMenu()
{
    LogNotBuilt("ToggleSystemMainMenu");
    return false;
}
void HandleSystemMenuCommand(UINT) { LogNotBuilt("HandleSystemMenuCommand"); }

void ShowUploadDialog(const char*) { LogNotBuilt("UploadDlgProc"); }
void ScanSaveSlots(HMENU, bool) { LogNotBuilt("ScanSaveSlots"); }

void RecoverSaveSlot() { LogNotBuilt("RecoverSaveSlot"); }
void LoadTitleData() { LogNotBuilt("LoadTitleData"); }
