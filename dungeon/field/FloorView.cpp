#include "dungeon/field/FloorView.h"

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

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
    // No stage reveals the floor as the player explores it: all of it shows.
    if (field->map != nullptr)
        field->map->RevealAll();
    PlacePlayer();
    return field;
}

void ReleaseFloorView(CBattleField* field)
{
    DeleteAllUnits();
    field->Release();
}
