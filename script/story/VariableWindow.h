// The debug "Value List" window: a modeless dialog listing the variables
// named in "_variable.esc" with their values, opened by typing "mizuhiki"
// into the windowed game and refreshed by WM_USER while the story runs.
#pragma once

#include "platform/win32/Dialogs.h"

constexpr WORD IDD_VALUE_LIST = 114;
constexpr WORD IDC_VALUE_LIST = 1004;

// Opens the dialog over the owner at the bottom right of the maximised
// area and keeps it in g_VariableWindow; null when it cannot be made.
HWND OpenVariableWindow(HWND owner);
INT_PTR VariableWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The values shown again (WM_USER) when the window is open.
void RefreshVariableWindow();
