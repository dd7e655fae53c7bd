// The launcher: shown before the main window exists, with the news and
// settings pages; its start button waits for the archives to be mounted.
#pragma once

#include "platform/win32/Dialogs.h"

// 1 starts the game, 2 quits. Without a screen to show it on, the game
// starts with the stored display settings once the archives are mounted,
// after the login of a stored account when the network is allowed.
int ShowLauncherDialog();

INT_PTR LauncherDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Page 0 is the news, 1 the settings; any other index answers the tab
// control itself.
HWND CreateLauncherPage(int index, HWND tabs);

INT_PTR LauncherSettingsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR NewsPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The display settings from the registry into the device wrapper's present
// settings, and into the page's display controls (a window without them
// only loads).
void FillDisplaySettings(HWND page);
// The online switches and the stored account into the page's controls.
void FillNetworkSettings(HWND page);

// The page shown in the launcher's tab control.
HWND GetLauncherPage();

// Timer ids of the launcher.
constexpr UINT_PTR kMountTimer = 2;
