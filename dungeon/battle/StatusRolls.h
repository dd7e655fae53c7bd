// The effect slots of an action on one target: ailments and boosts as
// counter requests, extra damage, drain, one-hit kills, cure-all, rust and
// theft, written into the target's outcome record.
#pragma once

#include <cstdint>

struct BtItemAttr;
struct BtOutcome;
class CBattleUnit;

// Turns of an ailment or boost code 1-10: {min, max}, inclusive.
struct DurationRange {
    int32_t min;
    int32_t max;
};
DurationRange StatusDuration(int32_t code);

struct SlotTarget {
    const CBattleUnit* unit;
    bool party;     // a party member: longer poison, stronger light ailments
    bool fromItem;  // the action is an item's: reaches bosses with chance ailments
};

// Applies the eight slots to `record` (its hpChange already holds the hit)
// and to `drain`, the acting unit's own record. True when an ailment or
// rust marks the target as affected.
bool ApplyEffectSlots(const BtItemAttr slots[8], const SlotTarget& target, BtOutcome* record, BtOutcome* drain);
