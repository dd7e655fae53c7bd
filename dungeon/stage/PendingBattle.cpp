// Stand-ins for the dungeon battle's functions that are not written yet:
// each logs once and gives the neutral value. An entry leaves this file
// when its function is written.
#include "core/NotBuilt.h"
#include "dungeon/battle/AttackResolution.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/menu/FieldMenus.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/CellSearch.h"

bool CBtScene::CreateField()
{
    LogNotImplemented("CBtScene::CreateField");
    return false;
}
bool CBtScene::SetupFloor(const char*, int32_t, int32_t, int32_t, int32_t)
{
    LogNotImplemented("CBtScene::SetupFloor");
    return false;
}
int32_t CBtScene::CountLiveEnemies() const
{
    LogNotImplemented("CBtScene::CountLiveEnemies");
    return 0;
}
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
void CBtScene::ExtendWait(double) { LogNotImplemented("CBtScene::ExtendWait"); }
void CBtScene::RefreshHud(bool) { LogNotImplemented("CBtScene::RefreshHud"); }
CBattleUnit* FindUnit(int32_t)
{
    LogNotImplemented("FindUnit");
    return nullptr;
}
int32_t GetMapTier(int32_t, int32_t)
{
    LogNotImplemented("GetMapTier");
    return 0;
}
std::string GetMapName(int32_t, int32_t)
{
    LogNotImplemented("GetMapName");
    return {};
}
CBattleField* GetBattleField()
{
    LogNotImplemented("GetBattleField");
    return nullptr;
}
bool IsBattleActive()
{
    LogNotImplemented("IsBattleActive");
    return false;
}
bool FindFreeCell(int32_t*, int32_t*, int32_t, int32_t, CellSearchMode, const CBattleUnit*, int32_t, int32_t, bool)
{
    LogNotImplemented("FindFreeCell");
    return false;
}
bool FindThrowTarget(int32_t*, int32_t, int32_t, int32_t, int32_t, bool)
{
    LogNotImplemented("FindThrowTarget");
    return false;
}
void RandomPermutation(std::vector<int32_t>&, int32_t) { LogNotImplemented("RandomPermutation"); }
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
