// Stand-ins for the dungeon battle's functions that are not written yet:
// each logs once and gives the neutral value. An entry leaves this file
// when its function is written.
#include "core/NotBuilt.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/stage/BtScene.h"

int CBtScene::CheckObjective(CBattleUnit*)
{
    LogNotImplemented("CBtScene::CheckObjective");
    return 0;
}
bool CBtScene::DropRaceItem(int32_t, int32_t, int32_t, bool, int32_t, int32_t, bool)
{
    LogNotImplemented("CBtScene::DropRaceItem");
    return false;
}
void CBtScene::GainExp(double) { LogNotImplemented("CBtScene::GainExp"); }
int RunUnitAction(CBtScene*, const BtAction&)
{
    LogNotImplemented("RunUnitAction");
    return 0;
}
bool PlaceItem(const BtItem&, int32_t, int32_t, bool, int32_t, int32_t, bool)
{
    LogNotImplemented("PlaceItem");
    return false;
}
bool ThrowItem(const BtItem&, int32_t, int32_t, int32_t, double, int32_t)
{
    LogNotImplemented("ThrowItem");
    return false;
}
CBattleUnit* RebuildPlayerUnit()
{
    LogNotImplemented("RebuildPlayerUnit");
    return nullptr;
}
bool IsMouseMoving()
{
    LogNotImplemented("IsMouseMoving");
    return false;
}
bool ResolveAttack(CBtScene*, const BtAction&, const double[7], double, bool, bool)
{
    LogNotImplemented("ResolveAttack");
    return false;
}
void ResolveEffects(CBtScene*, double) { LogNotImplemented("ResolveEffects"); }
void ApplyEffectToUnit(CBattleUnit*, int) { LogNotImplemented("ApplyEffectToUnit"); }
