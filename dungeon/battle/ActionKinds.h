// The kinds of the action sequencer, one family per file; RunUnitAction
// picks the handler by the action's kind.
#pragma once

#include "dungeon/unit/BtAction.h"

class CBtScene;

struct ActionResult {
    bool usedTurn = true;
    bool ate = false;
};

// Pass, move, lose the turn and the floor object's act (ActionMoves.cpp).
ActionResult PlayPass(CBtScene* scene, const BtAction& action);
ActionResult PlayMove(CBtScene* scene, const BtAction& action);
ActionResult PlayLoseTurn(CBtScene* scene, const BtAction& action);
ActionResult PlayFloorObject(CBtScene* scene, const BtAction& action);

// Attack and skill (ActionFights.cpp).
ActionResult PlayAttack(CBtScene* scene, const BtAction& action);
ActionResult PlaySkill(CBtScene* scene, const BtAction& action);

// Use, equip, unequip and throw an item of the bag or the floor
// (ActionItemUse.cpp).
ActionResult PlayUse(CBtScene* scene, const BtAction& action);
ActionResult PlayEquip(CBtScene* scene, const BtAction& action);
ActionResult PlayThrow(CBtScene* scene, const BtAction& action);

// Put down, pick up and exchange with the item underfoot
// (ActionFloorItems.cpp).
ActionResult PlayPut(CBtScene* scene, const BtAction& action);
ActionResult PlayPickUp(CBtScene* scene, const BtAction& action);
ActionResult PlayExchange(CBtScene* scene, const BtAction& action);

// Switch the party member, suspend the stage (ActionParty.cpp).
ActionResult PlaySwitchMember(CBtScene* scene, const BtAction& action);
ActionResult PlaySuspend(CBtScene* scene, const BtAction& action);
