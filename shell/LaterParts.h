// Stand-ins for the parts of the shell that are not built yet. Each does
// nothing (or the neutral thing), logs once that it is not built, and moves
// to its own file when its part is written:
//   system menus, title, staff roll, boss key,
//   launcher and settings dialogs, update check, save slots,
//   title data.
#pragma once

#include "platform/win32/Types.h"
#include "shell/core/Disguise.h"

// Set at shutdown so that no system menu opens any more.
extern int g_SystemMenuLocked;

// System-menu gate: false when the menus took the frame's update.
bool UpdateSystemMenu(double* step);

// Boss key: a black disguise suspends frames and may hold back presenting.
bool BlackDisguiseAllowsPresent();
// The black disguise sees every main-window message first; true: consumed.
bool DisguiseFilterMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The answer to WM_CLOSE: 1 ignore, 2 ask with the quit confirmation, other
// values close at once.
int DisguiseCloseAnswer();
// The show command to use instead of the given one while a disguise is up.
int DisguiseShowCommand(int command);
void ToggleDisguise();

// System menus: the confirmations the main window opens, and the menu commands it hands over (save and load slots).
bool IsTitleOrQuitConfirmOpen();
bool IsQuitConfirmOpen();
void OpenReturnToTitleConfirm();
void OpenQuitConfirm();
bool CanOpenSystemMenu();
bool ToggleSystemMainMenu();
void HandleSystemMenuCommand(UINT command);

// The environment settings dialog at the page of a menu command.
void ShowEnvironmentDialog(UINT command);
// The screenshot-upload dialog for a file just saved.
void ShowUploadDialog(const char* path);
// Fills the save and load items of the menu from the slot files.
void ScanSaveSlots(HMENU menu, bool rescan);

// The launcher; 2 means "quit".
int ShowLauncherDialog();
// Non-zero when an update is being taken and the program must end.
int CheckUpdate(HWND owner);

void RecoverSaveSlot();
void LoadTitleData();
