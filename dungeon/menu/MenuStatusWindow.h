// The status window beside the menus: the active character, level, attack,
// defence and spirit with a preview of an equipment change, equipment, and
// in town the money and a price.
#pragma once

#include <cstdint>

class GuiWindow;

// Kind 0 is the dungeon; 2, 3 and 6 show a price line in town.
GuiWindow* OpenMenuStatusWindow(int32_t kind);
// After the cursor of an item list moved onto bag entry `index` (-1 none):
// the status lines preview equipping or taking it off (not on the smith's
// list, kind 3), the price line shows `price`.
void UpdateMenuStatusWindow(int32_t index, int32_t kind, int32_t price);
