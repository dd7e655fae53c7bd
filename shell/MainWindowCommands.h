// The main window's menu: its commands, and the check marks and greying set
// each time one of its menus opens.
#pragma once

#include "platform/win32/Types.h"

void OnMainMenuCommand(HWND window, UINT command);
void OnInitMainMenuPopup(HMENU popup);
