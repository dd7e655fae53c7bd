// What the kinds of the action sequencer share: queuing an outcome, the
// floor's log, names and the values a resolution reads, the floor object
// under a unit and the price a cursed weapon takes from its wielder.
#pragma once

#include <cstdint>
#include <string>

#include "dungeon/battle/BattleText.h"
#include "dungeon/stage/BtOutcome.h"

class CBtScene;
class CBattleUnit;
struct BtItem;
struct BtStatus;

// A zeroed record for the target appended to the scene's queue.
BtOutcome& QueueOutcome(CBtScene* scene, const CBattleUnit* target, double delay);

// Adds a line already formatted (FormatBattleMessage) to the floor's log.
void AddSceneLog(const CBtScene* scene, const char* line);

// The display name of a unit's map object.
std::string UnitDisplayName(const CBattleUnit& unit);
// The display name of an item as log lines show it.
std::string ItemLogName(const BtItem& item);

// The seven values of a status that a resolution reads.
void CopyStatusValues(const BtStatus& status, double out[7]);

// Resolves the action of an item kind (its id, the action id given or the
// kind's own when 0) with the item's own values, acted by `actor`.
bool ResolveItemAction(CBtScene* scene, CBattleUnit* actor, int32_t actionKind, int32_t direction, int32_t itemId,
                       int32_t actionId, int32_t cardIndex, double time);

// The item of a bag slot (the floor slot when negative); null when the
// slot holds none.
BtItem* SlotItem(int32_t slot);

// The item or trap on the unit's cell; null when none.
CBattleUnit* ObjectUnder(const CBattleUnit& unit);

// After the party's floor slot changed: the item unit under the actor
// takes it, or goes when the slot is empty.
void SyncFloorObject(const CBattleUnit& actor);

// The party's status follows a change of what the player wears: the unit's
// status is recalculated through the party's.
void RecalcPlayerUnit(CBattleUnit* player);

// What the player wears shows the whole floor.
bool RevealsMap(const CBattleUnit& player);

// Status flag bit 0 spares the unit every HP price.
bool IsHpProtected(const CBattleUnit& unit);

// A weapon that feeds on its wielder: the poison of item 5002 resolved on
// it with the weapon's action id; the price adds 3 HP after 0.2 s unless
// protected.
void FeedWeaponPoison(CBtScene* scene, CBattleUnit* wielder, int32_t effectActionId);
void PayWeaponPrice(CBtScene* scene, CBattleUnit* wielder, int32_t effectActionId);
