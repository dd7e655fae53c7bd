// Stand-ins for the parts of the shell that are not built yet. Each does
// nothing (or the neutral thing), logs once that it is not built, and moves
// to its own file when its part is written:
//   system menus, title, staff roll,
//   save slots,
//   title data.
#pragma once

#include "platform/win32/Types.h"

// Set at shutdown so that no system menu opens any more.
extern int g_SystemMenuLocked;

// System-menu gate: false when the menus took the frame's update.
bool UpdateSystemMenu(double* step);

// System menus: the confirmations the main window opens, and the menu
// commands it hands over (save and load slots).
bool IsTitleOrQuitConfirmOpen();
bool IsQuitConfirmOpen();
void OpenReturnToTitleConfirm();
void OpenQuitConfirm();
bool CanOpenSystemMenu();
bool ToggleSystemMainMenu();
void HandleSystemMenuCommand(UINT command);

// The screenshot-upload dialog for a file just saved.
void ShowUploadDialog(const char* path);
// Fills the save and load items of the menu from the slot files.
void ScanSaveSlots(HMENU menu, bool rescan);

void RecoverSaveSlot();
void LoadTitleData();
