// The environment settings ("環境設定"): a modal dialog of six tab pages,
// opened from the main window's menu and by scripts.
#pragma once

#include "platform/win32/Dialogs.h"

// Shows the dialog at the page the menu command names (the sound page for
// any other), inside the dialog-mode bracket.
void OpenConfigDialog(UINT menuId);
// The script function: the dialog at its sound page.
void _OpenConfig();

INT_PTR ConfigDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The page of the menu command as a child of the tab control; null for an
// unknown command.
HWND CreateConfigPage(UINT menuId, HWND tabs);

// The page shown in the dialog's tab control.
HWND GetConfigPage();

INT_PTR SoundPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR MessagePageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR VoicePageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR OtherPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR SystemInfoDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
