// The actions offered for one item: use, equip or take off, throw, put down
// or pick up and exchange, or touching the object underfoot. In the dungeon
// a decision leaves a command for the player's turn; in town (any kind but
// 0) only equipping and taking off act, on the party at once.
#pragma once

#include <cstdint>

class GuiWindow;
class MenuManager;

// For bag entry `index`, or for what lies underfoot when index is -1, below
// the parent's `row`-th visible row; `kind` is the item list's kind (0 in the
// dungeon). Null when nothing can be opened.
GuiWindow* OpenItemActionMenu(int32_t row, MenuManager* parent, int32_t index, int32_t kind);
