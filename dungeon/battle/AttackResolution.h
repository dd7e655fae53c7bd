// Turns one action into pending outcomes on the stage, and applies the
// outcomes as their delays run out.
#pragma once

#include "dungeon/unit/BtAction.h"

class CBtScene;
class CBattleUnit;

// Queues the outcomes of the action; `values` are the seven status values
// the formula reads. True when a target was reached.
bool ResolveAttack(CBtScene* scene, const BtAction& action, const double values[7], double time, bool friendlyFire,
                   bool animate);
// Applies the queued outcomes whose delay has run out.
void ResolveEffects(CBtScene* scene, double dt);
// Resolves an effect id on the unit as its own action in its own direction.
void ApplyEffectToUnit(CBattleUnit* unit, int effectId);
