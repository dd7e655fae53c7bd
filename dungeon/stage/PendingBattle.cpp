// Stand-ins for the dungeon battle's functions that are not written yet:
// each logs once and gives the neutral value. An entry leaves this file
// when its function is written.
#include "core/NotBuilt.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/stage/BtScene.h"

bool ResolveAttack(CBtScene*, const BtAction&, const double[7], double, bool, bool)
{
    LogNotImplemented("ResolveAttack");
    return false;
}
void ResolveEffects(CBtScene*, double) { LogNotImplemented("ResolveEffects"); }
void ApplyEffectToUnit(CBattleUnit*, int) { LogNotImplemented("ApplyEffectToUnit"); }
