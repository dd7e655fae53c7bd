// The action sequencer: plays one unit's action on the stage, and the item
// and unit helpers it shares with the turn loop and the outcomes.
#pragma once

#include <cstdint>

#include "dungeon/unit/BtAction.h"

class CBtScene;
class CBattleUnit;
struct BtItem;

// Plays the action: animation, sounds, log lines and the outcomes it
// queues, then the upkeep and bookkeeping of a used turn. 1 when the action
// used up the actor's turn; 0 for a member switch, a suspend and an action
// that finds nothing to act on. The action's actor may be gone afterwards
// (a switch or a new costume replaces the player unit): read g_PlayerUnit.
int RunUnitAction(CBtScene* scene, const BtAction& action);

// Puts an item on a free cell of the rings around (x, y); false when none.
bool PlaceItem(const BtItem& item, int32_t x, int32_t y, bool log, int32_t firstRing, int32_t lastRing, bool random);
// Makes the item fly from (x, y); true when it will land on a creature.
bool ThrowItem(const BtItem& item, int32_t x, int32_t y, int32_t direction, double delay, int32_t range);
// A new player unit for the same race, cell and heading after a costume
// change; null when it cannot be made.
CBattleUnit* RebuildPlayerUnit();
// The mouse moved on both axes this frame.
bool IsMouseMoving();
