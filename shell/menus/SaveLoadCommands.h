// The slot commands (load 40200 + n, save 40400 + n) from the menus and the
// main window's menu bar, with their questions and result pop-ups.
#pragma once

#include "platform/win32/Types.h"

// Loads, or saves (asking before overwriting a player slot). out[0] gets
// the result code x 256, + 1 for a load command; out[1] the id of a child
// menu that was opened (0 for none). True when it was a load command.
bool DoSaveLoadCommand(UINT command, int out[2]);

// Saves without a question and shows the outcome in a pop-up; the result
// of SaveToSlot (a negative command gives 2).
int SaveWithMessages(int command);

// The main window's commands that no other handler took.
void HandleSystemMenuCommand(UINT command);
