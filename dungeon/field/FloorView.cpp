#include "dungeon/field/FloorView.h"

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

// The sight range that covers any floor.
constexpr int32_t kWholeFloorSight = 1000;

// The player's unit on a floor of its own: the first party member.
void PlacePlayer()
{
    CBattleUnit* player = CreateBattleUnit(RACE_KAEDE);
    if (player == nullptr)
        return;
    if (!player->PlaceRandom(true, false, 0))
        LogPrintf("BuildPopulatedFloor: no cell for the player");
    g_PlayerUnit = player;
    g_CameraTargetUnit = player;
}

// What the floor holds shows as on a revealed floor: every enemy in sight,
// every item seen and every trap that is not dormant revealed and shown.
void ShowEverything(CBattleField* field)
{
    field->enemyMarkRadius = kWholeFloorSight;
    if (field->map != nullptr)
        field->map->RevealAll();
    for (CBtUnit* each : g_UnitList) {
        auto* unit = dynamic_cast<CBattleUnit*>(each);
        if (unit == nullptr)
            continue;
        if (unit->IsItem())
            unit->item.flags |= kItemSeen;
        else if (unit->IsTrap() && !unit->IsDormant()) {
            unit->state.flags |= kStateRevealed;
            unit->SetVisible(true, true);
        }
    }
}

} // namespace

CBattleField* BuildPopulatedFloor(const char* map, int stage, int floor)
{
    g_BtData.stage = stage;
    g_BtData.floor = floor;
    const RogueMapParam param = ChooseRogueMapParam(stage, g_BtData.GetEnemyLevel(-1), STAGETYPE_DUNGEON, 0, 0);
    auto* field = new CBattleField;
    if (!field->CreateMap(map, param)) {
        LogPrintf("BuildPopulatedFloor: no floor for %s", map);
        field->Release();
        return nullptr;
    }
    field->BuildScenery(map, -1);
    PlacePlayer();
    PopulateFloor(true);
    // No stage reveals the floor as the player explores it: all of it shows.
    ShowEverything(field);
    return field;
}

void ReleaseFloorView(CBattleField* field)
{
    DeleteAllUnits();
    field->Release();
}
