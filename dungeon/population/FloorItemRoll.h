// The draws that make one item lying on a new floor: the rare pieces of the
// weapon and armour groups, the value roll with its curse, the flags and the
// extra attributes. Each step draws from g_Random in a fixed order.
#pragma once

#include <cstdint>

#include "gamedata/BtItem.h"

// What a floor's stage, level and settings make of its items.
struct ItemRollContext {
    int32_t stage = 0;
    int32_t level = 0;       // the item level (raised in hard mazes and on some stages)
    int32_t difficulty = 0;  // the script variable "Difficulty"
    bool mazeEmptyHand = false;
};

// The adjustments decided for one item before its piece is made.
struct FloorItemRoll {
    int32_t id = 0;
    int32_t value = 0;
    int32_t count = 1;
    bool fixed = false;  // a rare or stacked piece: no value roll, no extras
    bool cursed = false;
    BtItemAttr attribute{}; // a rare piece's own attribute; code 0 for none
};

// The context of the current floor at an item level.
ItemRollContext CurrentItemRollContext(int32_t level);

// The rare table of the weapon and armour groups; true when it chose the
// piece, false when the normal pick is to be made.
bool DrawRareItem(const ItemRollContext& context, FloorItemRoll* roll);

// The id of the group's next item (0: the group is done), with its
// adjustments: the rare table first for groups 3 and 4 off stage 0, stacks
// of pitch spears.
FloorItemRoll ChooseFloorItem(int32_t group, const ItemRollContext& context);

// The piece of a chosen item of the kind: value roll, curse and identity
// flags, extras. keepUnidentified false clears the unidentified flag.
BtItem FinishFloorItem(const FloorItemRoll& chosen, const ITEMINFO& kind, const ItemRollContext& context,
                       bool keepUnidentified);
