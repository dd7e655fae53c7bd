// Yes/no questions over the system menus that act on the answer.
#pragma once

#include <functional>

#include "platform/win32/Types.h"

// Asks the question; on Yes runs the action, the question staying open
// until the action's own reset closes the menus. While menus are locked or a
// movie plays, a Windows message box asks instead.
void ConfirmAndDo(const char* text, std::function<void()> action, int kind);

// Asks whether to overwrite the slot of a save command; Yes saves with
// messages. The question's id, or 0 when it could not open.
int AskOverwrite(UINT command, const char* currentTitle, const char* slotLabel);
