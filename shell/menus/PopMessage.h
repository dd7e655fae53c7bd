// In-game message boxes: a text and the button set of a Windows message box
// type, answered with keys, pad or mouse; the result (IDOK ... ) goes to the
// menu that opened it. While menus are locked or a movie plays, a Windows
// message box stands in.
#pragma once

#include "platform/win32/Types.h"

// The type's bit that keeps the pop-up silent.
constexpr UINT kSilentPopup = 0x10000000;

// Opens one; its id goes to *id (for OnResult). False when it could not be
// built as a window (the Windows box, if any, has then been answered).
bool PopMessage(int* id, const char* text, const char* caption, UINT type, int kind);
