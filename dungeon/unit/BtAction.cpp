/*
 * Builds actions in three shapes, the longer two starting from the plain one, so whatever a
 * builder does not set keeps the default from the struct.
 */
#include "dungeon/unit/BtAction.h"

BtAction MakeAction(int32_t kind, CBattleUnit* actor, int32_t dir)
{
    BtAction action;
    action.kind = kind;
    action.actor = actor;
    action.dir = dir;
    return action;
}

BtAction MakeAction(int32_t kind, CBattleUnit* actor, int32_t dir, int32_t value)
{
    BtAction action = MakeAction(kind, actor, dir);
    action.value = value;
    return action;
}

BtAction MakeMemberAction(int32_t kind, CBattleUnit* actor, int32_t member)
{
    BtAction action = MakeAction(kind, actor, -1);
    action.member = member;
    return action;
}
