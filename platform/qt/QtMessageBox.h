// MessageBoxA's handler on QMessageBox.
#pragma once

#include "platform/win32/Types.h"

namespace platform::qt {

class GameWindow;

// The box's parent is found from its owner window (null for none).
void SetMessageBoxParentFinder(GameWindow* (*finder)(HWND owner));
int ShowQtMessageBox(HWND owner, const char* text, const char* caption, UINT type);

} // namespace platform::qt
