// The About dialog (105): the product, its version and the logged-in account.
#pragma once

#include <string>

#include "platform/win32/Dialogs.h"

// The product's description and version, one per line ("\r\n" between).
std::string GetVersionText();

INT_PTR AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the dialog over the window with the game frozen.
void ShowAboutDialog(HWND owner);
