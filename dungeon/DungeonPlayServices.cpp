/*
 * Connects the game database's dungeon interface to the functions and globals of the running
 * dungeon. Most methods only forward. Where a method shares its name with the free function it
 * calls, the leading :: is essential: without it the method would call itself. Loaded blocks pass
 * through a pending stage that is then committed or discarded.
 */
#include "dungeon/DungeonPlayServices.h"

#include "dungeon/puzzle/PuzzleStage.h"
#include "dungeon/stage/StageSave.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitSave.h"

bool DungeonPlayServices::InstallPuzzleFile(const char* name) { return ::InstallPuzzleFile(name); }

// The visitor gets each item by reference, so its changes land in the unit on the map. The cast is
// unchecked and relies on every listed unit being a CBattleUnit.
void DungeonPlayServices::ForEachMapItem(const std::function<void(BtItem&)>& visit)
{
    for (CBtUnit* unit : g_UnitList)
        if (auto* battle = static_cast<CBattleUnit*>(unit); battle->IsItem())
            visit(battle->item);
}

bool DungeonPlayServices::GetPlayerUnitStatus(BtStatus* status)
{
    // Without a player unit the caller's record is left as it was.
    if (g_PlayerUnit == nullptr)
        return false;
    *status = g_PlayerUnit->status;
    return true;
}

void DungeonPlayServices::SetPlayerUnitStatus(const BtStatus& status)
{
    // Without a player unit the new status is dropped silently.
    if (g_PlayerUnit != nullptr)
        g_PlayerUnit->status = status;
}

bool DungeonPlayServices::HasUnits() { return !g_UnitList.empty(); }
bool DungeonPlayServices::SaveUnits(SaveData* save) { return ::SaveUnits(save); }
const BYTE* DungeonPlayServices::LoadUnits(const BYTE* at, const BYTE* end) { return ParsePendingUnits(at, end); }
bool DungeonPlayServices::HasFloorMap() { return ::HasFloorMap(); }
bool DungeonPlayServices::SaveFloorMap(SaveData* save) { return ::SaveFloorMap(save); }
const BYTE* DungeonPlayServices::LoadFloorMap(const BYTE* at, const BYTE* end) { return ::LoadFloorMap(at, end); }
bool DungeonPlayServices::HasBattleScene() { return ::HasBattleScene(); }
bool DungeonPlayServices::SaveBattleScene(SaveData* save) { return ::SaveBattleScene(save); }
const BYTE* DungeonPlayServices::LoadBattleScene(const BYTE* at, const BYTE* end) { return ::LoadBattleScene(at, end); }
void DungeonPlayServices::CommitPendingBlocks() { CommitPendingStage(); }
void DungeonPlayServices::DiscardPendingBlocks() { DiscardPendingStage(); }
void DungeonPlayServices::ResetBattleState() { ::ResetBattleState(); }

void InstallDungeonServices()
{
    // Static, so the pointer handed over stays valid after this function returns.
    static DungeonPlayServices services;
    SetDungeonServices(&services);
}
