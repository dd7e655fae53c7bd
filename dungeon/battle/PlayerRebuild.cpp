// A new figure for the player after a change of costume: the model is
// chosen when a unit is made, so the unit is made anew.
#include "dungeon/battle/UnitActions.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"

CBattleUnit* RebuildPlayerUnit()
{
    CBattleUnit* previous = g_PlayerUnit;
    if (previous == nullptr)
        return nullptr;
    g_BtData.player = previous->status;
    g_BtData.RecalcPlayerStatus(previous->Id());
    // The new unit is made before the old one goes, so a failure keeps the
    // player on the floor.
    CBattleUnit* rebuilt = CreateBattleUnit(previous->Id());
    if (rebuilt == nullptr) {
        LogPrintf("RebuildPlayerUnit: no new unit for race %d", previous->Id());
        return nullptr;
    }
    rebuilt->status = g_BtData.player;
    rebuilt->SetCell(previous->cellX, previous->cellY);
    rebuilt->SetDir(previous->GetDir());
    rebuilt->SetVisible(previous->visible, true);
    rebuilt->SetActionAnime(nullptr, 0, 0, -1);
    g_PlayerUnit = rebuilt;
    g_CameraTargetUnit = rebuilt;
    delete previous;
    return rebuilt;
}
