// A weighted pick among the candidates of one kind of the appearance table.
#pragma once

#include <cstdint>

// Kinds of the appearance tables (APPEARTYPE and APPEARCOUNT).
constexpr int32_t kAppearEnemies = 1;
constexpr int32_t kAppearAllItems = 2;
constexpr int32_t kAppearFirstItemGroup = 3; // groups 3..9, in placing order
constexpr int32_t kAppearLastItemGroup = 9;
constexpr int32_t kAppearTraps = 10;

// The id of a candidate of the kind drawn by its weight at the level, 0 when
// none has a weight there. A single candidate is returned without a draw.
int32_t PickAppearType(int32_t kind, int32_t level);
