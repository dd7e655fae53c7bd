// The question every settings page asks before its reset button acts.
#pragma once

#include "platform/win32/Types.h"

// True when the player answers Yes (No is the default button).
bool AskResetPage(HWND page);
