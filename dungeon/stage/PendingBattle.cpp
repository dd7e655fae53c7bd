// Stand-ins for the dungeon battle's functions that are not written yet:
// each logs once and gives the neutral value. An entry leaves this file
// when its function is written.
#include "core/NotBuilt.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/menu/FieldMenus.h"
#include "dungeon/stage/BtScene.h"

// The 0 stands for a frame in which nothing was rendered.
int CBtScene::Draw()
{
    LogNotImplemented("CBtScene::Draw");
    return 0;
}
// BTL_PreBeginStage takes no result from this call, so sight and trap marks simply stay as they
// were.
void CBtScene::RefreshVisibility() { LogNotImplemented("CBtScene::RefreshVisibility"); }
void CBtScene::SetObjectsVisible(bool, bool) { LogNotImplemented("CBtScene::SetObjectsVisible"); }
void CBtScene::SetMapRevealed(bool, bool) { LogNotImplemented("CBtScene::SetMapRevealed"); }
// False puts the unit out of sight, so a caller that marks what is seen marks nothing.
bool CBtScene::IsInSight(const CBattleUnit*) const
{
    LogNotImplemented("CBtScene::IsInSight");
    return false;
}
void CBtScene::BuildReachList() { LogNotImplemented("CBtScene::BuildReachList"); }
// Zero means the stage is not won: no result variable is set and no win is requested.
int CBtScene::CheckObjective(CBattleUnit*)
{
    LogNotImplemented("CBtScene::CheckObjective");
    return 0;
}
// False means nothing was dropped, and DropRescueOrnament then leaves out its sound.
bool CBtScene::DropRaceItem(int32_t, int32_t, int32_t, bool, int32_t, int32_t, bool)
{
    LogNotImplemented("CBtScene::DropRaceItem");
    return false;
}
// The amount is dropped, so neither experience nor level changes.
void CBtScene::GainExp(double) { LogNotImplemented("CBtScene::GainExp"); }
// BTL_Capture calls this between two draws with a step of 0.0 and ignores the result.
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
int RunUnitAction(CBtScene*, const BtAction&)
{
    LogNotImplemented("RunUnitAction");
    return 0;
}
// DropRaceItem hands this result straight on, so false here reads as a failed drop there.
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
// Null stands for no unit, so the result has to be tested before use.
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
void OpenCommandMenu() { LogNotImplemented("OpenCommandMenu"); }
// Null stands for no menu; a caller must not dereference it.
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
