// The item list in its eight kinds: the bag in the dungeon (0) and in town
// (4), deposit (1), sell (2), refine (3), withdraw (5), buy (6), deliveries (7).
#pragma once

#include <cstdint>

class MenuManager;

// A child of parent listing the kind's entries, with the cursor on `row`
// and the list scrolled by `scroll` pixels (row < 0: at the top).
MenuManager* OpenItemList(MenuManager* parent, int32_t kind, int32_t row, int32_t scroll);
