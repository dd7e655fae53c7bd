// The parts of applying one outcome record, in the order the outcome
// resolver runs them after the value lines and the status change.
#pragma once

#include <cstdint>

#include "dungeon/unit/BattleState.h"

class CBtScene;
class CBattleUnit;
struct BtOutcome;

// Experience truncated, raised by the player's bonus equipment (a gain g
// of at least 1 becomes max(g + 1, trunc(g x 1.25))).
int32_t BonusExperience(double amount);

// The lines of ailments and boosts that began or ended, with their voices
// and the slow and haste turn fields. `before` holds the counters as they
// were before the record applied.
void LogStatusChanges(CBtScene* scene, const BtOutcome& record, CBattleUnit* target,
                      const int32_t (&before)[kStatusCounterCount], double* voiceDelay);

// The special flags of the record: equipment, bag, floor and party effects.
void ApplySpecialOutcomes(CBtScene* scene, const BtOutcome& record);

// A record of the player standing on an item or a trap.
void ResolveSteppedObject(CBtScene* scene, const BtOutcome& record);
// A trap's effect on the player without a trap unit to stand on (a bad
// start, the question floor's start, a landing): the guards as for a step,
// but no substitute card is spent, as nothing was stepped on.
void ApplyTrapToPlayer(CBtScene* scene, int32_t trapId);

// The defeat of the record's target: voices, lines, drops, experience, the
// stage objective, or the end of the stage when the player falls.
void ResolveDefeat(CBtScene* scene, const BtOutcome& record, CBattleUnit* target, double voiceDelay);

// A splitting unit hurt to 90 % or less becomes two of the next race.
// True when it split (the unit is then gone).
bool SplitUnit(CBtScene* scene, CBattleUnit* unit);
