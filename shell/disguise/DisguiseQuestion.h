// The boss key's yes-or-no question, with No as the default: its own dialog,
// or a message box when the dialog cannot be shown.
#pragma once

#include "platform/win32/Types.h"

// True unless the answer is Yes: No, or no answer when a quit ended the
// question. caption: the disguise's title, or null for the program's name.
bool AskDisguiseQuestion(HWND owner, const char* text, const char* caption);
