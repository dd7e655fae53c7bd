// One deed of a unit: the player's input, a menu's command or an enemy's
// choice, played by the action sequencer.
#pragma once

#include <cstdint>

class CBattleUnit;

enum BtActionKind : int32_t {
    kActionNone = 0,
    kActionPass = 1,
    kActionMove = 2,
    kActionAttack = 3,
    kActionSkill = 4,
    kActionLoseTurn = 5,
    kActionUse = 6,
    kActionEquip = 7,
    kActionUnequip = 8,
    kActionThrow = 9,
    kActionPut = 10,
    kActionPickUp = 11,
    kActionExchange = 12,
    kActionSwitchMember = 13,
    kActionSuspend = 14,
    kActionFloorObject = 15,
};

struct BtAction {
    int32_t kind = kActionNone;
    CBattleUnit* actor = nullptr;
    int32_t dir = -1;   // 0-7 clockwise from north; -1 none
    int32_t dir2 = -1;  // second half-step of a move; -1 none
    int32_t value = 0;  // skill id, or bag slot (negative: the item underfoot)
    int32_t member = 0; // race to switch to; the item id of an item action
    int32_t extra = 0;
    int32_t cardIndex = 0; // the bag index chosen for a card

    bool operator==(const BtAction&) const = default;
};

// The three ways an action is built. Inline: a decision builds one and
// hands it on at once, which a call across files would make go through
// memory.
inline BtAction MakeAction(int32_t kind, CBattleUnit* actor, int32_t dir, int32_t value = 0)
{
    BtAction action;
    action.kind = kind;
    action.actor = actor;
    action.dir = dir;
    action.value = value;
    return action;
}

inline BtAction MakeMemberAction(int32_t kind, CBattleUnit* actor, int32_t member)
{
    BtAction action = MakeAction(kind, actor, -1);
    action.member = member;
    return action;
}
