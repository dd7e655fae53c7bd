/*
 * Makes a scene's floor playable, whether it is generated now or its map is already in the field.
 * SetupFloor builds the map if needed, then scenery, tables and panels, then the units, and
 * finally adjusts status, equipment and sight. A map present on entry marks the floor as restored,
 * while a filled unit list decides whether units are restarted or a player is created.
 * Recalculation works on the party's copy of the status, which is then written back to the player
 * unit.
 */
#include <algorithm>
#include <cstring>

#include "dungeon/RescueServices.h"
#include "dungeon/battle/ActionSupport.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleState.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "gamedata/PartyFunctions.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

constexpr uint32_t kMarkKaede = 0x1000;
constexpr uint32_t kMarkTsubaki = 0x2000;
constexpr uint32_t kMarkChiaki = 0x20000000;
constexpr double kTutorialFullnessCap = 30.0;
constexpr int32_t kSwordDull = 1000;
constexpr int32_t kArmorNormal = 3000;

// The water of the small sceneries of the third pack is less transparent.
int WaterAlphaOf(int32_t stage) { return stage == STAGE_PACK3 || stage == STAGE_PACK3B ? 64 : 128; }

// A restored floor's units restart their idle clips and the player's status
// goes through the party's recalculation.
void RestartRestoredUnits()
{
    for (CBtUnit* each : g_UnitList)
        if (auto* unit = static_cast<CBattleUnit*>(each); !unit->dead)
            unit->SetActionAnime(nullptr, 0.0, 0.0, -1);
    if (g_PlayerUnit == nullptr)
        return;
    // The unit's status goes in first; without this copy the restored values would be replaced by
    // whatever the party data held.
    g_BtData.player = g_PlayerUnit->status;
    g_BtData.RecalcPlayerStatus(g_PlayerUnit->status.race);
    g_PlayerUnit->status = g_BtData.player;
}

// A new floor's player unit, for the party's player race; none when it
// cannot be made.
void CreatePlayerUnit()
{
    DeleteAllUnits();
    ResetRoomUnitCounts();
    CBattleUnit* player = CreateBattleUnit(g_BtData.player.race);
    if (player == nullptr) {
        LogPrintf("CBtScene::SetupFloor: no player unit for race %d", g_BtData.player.race);
        return;
    }
    g_BtData.RecalcPlayerStatus(g_BtData.player.race);
    player->status = g_BtData.player;
    player->PlaceRandom(true, false, 0);
    player->SetDir(4);
    player->SetActionAnime(nullptr, 0.0, 0.0, -1);
    player->placed = true;
    player->SetVisible(true, true);
    // Set only for a unit that was really made; SetupFloor tests g_PlayerUnit to detect a failure.
    g_PlayerUnit = player;
    g_CameraTargetUnit = player;
}

void ClearFreshFloorStatus(BtStatus& status)
{
    ClearStatusCounters(status);
    std::memset(&status.battleState[kBattleStateSize - 1], 0, 4);
}

// Alone, the player cannot hand equipment to the others: their marks go.
void DropOtherMembersMarks()
{
    // This mask serves any race not tested below. Each branch leaves the player's own mark out of
    // the mask, so that mark survives the clearing.
    uint32_t others = kMarkKaede | kMarkTsubaki;
    if (g_BtData.player.race == RACE_KAEDE)
        others = kMarkTsubaki | kMarkChiaki;
    else if (g_BtData.player.race == RACE_TSUBAKI)
        others = kMarkKaede | kMarkChiaki;
    for (BtItem& item : g_BtData.tools)
        item.flags &= ~others;
}

} // namespace

bool CBtScene::SetupFloor(const char* mapName, int32_t floor, int32_t stageType, int32_t sizeA, int32_t sizeB)
{
    if (battleField == nullptr)
        return false;
    // Read before CreateMap, which supplies the map of a fresh floor; read later, both cases would
    // look restored.
    const bool restored = battleField->map != nullptr;
    if (!restored) {
        const RogueMapParam param =
            ChooseRogueMapParam(g_BtData.stage, g_BtData.GetEnemyLevel(floor), stageType, sizeA, sizeB);
        if (!battleField->CreateMap(mapName, param)) {
            LogPrintf("CBtScene::SetupFloor: no floor for %s (stage type %d, %d x %d)", mapName, stageType, sizeA,
                      sizeB);
            return false;
        }
    }
    battleField->BuildScenery(mapName, WaterAlphaOf(g_BtData.stage));
    g_BtData.LoadTables(true);
    battleField->CreateHud();
    battleField->CreateLog();

    if (!g_UnitList.empty())
        RestartRestoredUnits();
    else
        CreatePlayerUnit();
    // Without a player the floor can be neither played nor left.
    if (g_PlayerUnit == nullptr) {
        LogPrintf("CBtScene::SetupFloor: %s has no player unit", mapName);
        return false;
    }
    // A restored floor keeps its status counters and turnStep, so play goes on where it stopped.
    if (!restored) {
        ClearFreshFloorStatus(g_PlayerUnit->status);
        g_BtData.turnStep = 0; // hunger counts again from a fresh floor
    }
    if (g_BtData.playerNum < 2)
        DropOtherMembersMarks();
    if (g_BtData.stage == STAGE_TUTORIAL && floor == 1) {
        const double fullness = g_PlayerUnit->status.param.values[kStatFullness];
        // The cap lowers fullness but never raises it: 100 becomes 30, while 20 stays 20.
        g_PlayerUnit->status.param.values[kStatFullness] = std::min(fullness, kTutorialFullnessCap);
        // A nonzero ContinueFlag leaves out the equipment, but the cap above still applies.
        if (GetVar("ContinueFlag") == 0) {
            BTL_AddEquipment(kSwordDull, 0, true);
            BTL_AddEquipment(kArmorNormal, 0, true);
        }
    }
    // The false passed below limits the traps shown to those visible by definition and not
    // dormant.
    if (RevealsMap(*g_PlayerUnit)) {
        flags |= kSceneFloorRevealed;
        if (battleField->map != nullptr)
            battleField->map->RevealAll();
        SetObjectsVisible(true, false);
    }
    RescueServices& rescue = GetRescueServices();
    rescue.ClearMazeRequestError();
    if (restored)
        rescue.CountMazePlay();
    // The failures above return before this, leaving the 0 that BTL_LoadStage stored, so a script
    // cannot tell a new floor from a failed one by Result alone.
    SetVar("Result", restored ? 1 : 0);
    return true;
}
