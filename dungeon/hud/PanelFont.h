// The font of the dungeon's windows: the message log and every menu.
#pragma once

#include "platform/win32/Gdi.h"

// The window toolkit's built-in description at 18 layout pixels, bold;
// the height follows the screen scale of the moment of the call.
const LOGFONTA& GetPanelFont();
