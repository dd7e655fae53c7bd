// Stand-ins for the dungeon battle's functions that are not written yet:
// each logs once and gives the neutral value. An entry leaves this file
// when its function is written.
#include "core/NotBuilt.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/menu/FieldMenus.h"
#include "dungeon/stage/BtScene.h"

int CBtScene::Draw()
{
    LogNotImplemented("CBtScene::Draw");
    return 0;
}
void CBtScene::RefreshVisibility() { LogNotImplemented("CBtScene::RefreshVisibility"); }
void CBtScene::SetObjectsVisible(bool, bool) { LogNotImplemented("CBtScene::SetObjectsVisible"); }
void CBtScene::SetMapRevealed(bool, bool) { LogNotImplemented("CBtScene::SetMapRevealed"); }
bool CBtScene::IsInSight(const CBattleUnit*) const
{
    LogNotImplemented("CBtScene::IsInSight");
    return false;
}
void CBtScene::BuildReachList() { LogNotImplemented("CBtScene::BuildReachList"); }
int UpdateBattleScene(double)
{
    LogNotImplemented("UpdateBattleScene");
    return 0;
}
void UpdatePlayerTurn(double) { LogNotImplemented("UpdatePlayerTurn"); }
void UpdateMenuResult(double) { LogNotImplemented("UpdateMenuResult"); }
bool RunEnemyTurns()
{
    LogNotImplemented("RunEnemyTurns");
    return false;
}
bool IsUnitAnimating(double)
{
    LogNotImplemented("IsUnitAnimating");
    return false;
}
bool SettleFlyingObject()
{
    LogNotImplemented("SettleFlyingObject");
    return false;
}
bool QueueStatusTick(CBattleUnit*)
{
    LogNotImplemented("QueueStatusTick");
    return false;
}
void GrantTurn(CBattleUnit*) { LogNotImplemented("GrantTurn"); }
bool ResolveAttack(CBtScene*, const BtAction&, const double[7], double, bool, bool)
{
    LogNotImplemented("ResolveAttack");
    return false;
}
void ResolveEffects(CBtScene*, double) { LogNotImplemented("ResolveEffects"); }
void ApplyEffectToUnit(CBattleUnit*, int) { LogNotImplemented("ApplyEffectToUnit"); }
void OpenCommandMenu() { LogNotImplemented("OpenCommandMenu"); }
MenuManager* OpenShortcutMenu(int)
{
    LogNotImplemented("OpenShortcutMenu");
    return nullptr;
}
bool OpenLogWindow(const std::vector<std::string>&)
{
    LogNotImplemented("OpenLogWindow");
    return false;
}
