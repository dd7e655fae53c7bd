// Stand-ins for the parts of the shell that are not built yet. Each does
// nothing (or the neutral thing), logs once that it is not built, and moves
// to its own file when its part is written:
//   system menus, title, staff roll, cursor, frame-rate overlay, boss key,
//   dialogs, update check, save slots, title data, main-window accelerators.
#pragma once

#include "platform/win32/Types.h"

// Set at shutdown so that no system menu opens any more.
extern int g_SystemMenuLocked;

// System-menu gate: false when the menus took the frame's update.
bool UpdateSystemMenu(double* step);
void DrawSystemMode();

void UpdateTitle(double step);
void DrawTitle();

void UpdateStaffRoll(double step);
void DrawStaffRoll();

void DrawFpsOverlay(int frames, double period);
void UpdateCursor();
void StepCursorAutoMove();
void DrawSoftwareCursor();
void ReleaseCursorPictures();
void SetCursorKind(int kind);
void SetCursorTarget(int x, int y);

// Boss key: a black disguise suspends frames and may hold back presenting.
bool IsBlackDisguiseUp();
bool BlackDisguiseAllowsPresent();

// Dialog bracket around every Windows dialog or message box over the game.
void SetDialogMode(bool on);

// The notice after an unclean end; 2 means "return to the desktop".
int ShowEmergencyDialog();
// The launcher; 2 means "quit".
int ShowLauncherDialog();
// Non-zero when an update is being taken and the program must end.
int CheckUpdate(HWND owner);

void RecoverSaveSlot();
void LoadTitleData();
