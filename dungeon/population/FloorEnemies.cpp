#include "dungeon/RescueServices.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/population/PickAppearType.h"
#include "dungeon/population/PopulationDraw.h"
#include "dungeon/stage/CellSearch.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

constexpr double kDrawToSeconds = 0x1p-53; // a 53-bit draw as a time below 1 s
constexpr int32_t kNearRings = 3;           // the cell and the three rings around it

// The server's record is taken as far as it names an enemy race.
int32_t RescueEnemyRace()
{
    RescueRecord record;
    if (!GetRescueServices().QueryRescue(GetVar("BtlRescueID"), &record))
        return 0;
    return IsEnemyRaceId(record.enemy) ? record.enemy : 0;
}

bool MayCarryFood(int32_t race) { return !IsBossId(race) && !(race >= 700 && race <= 799) && race != RACE_PRETA; }

// One enemy in fifteen carries food: mostly nuts.
void GiveFood(CBattleUnit* unit)
{
    if (DrawModulo(15) != 0)
        return;
    constexpr int32_t kFoods[10] = {FOOD_P_APPLE, FOOD_P_MUSHROOM, FOOD_S_FRUIT, FOOD_NUTS, FOOD_NUTS,
                                    FOOD_NUTS,    FOOD_NUTS,       FOOD_NUTS,    FOOD_NUTS, FOOD_NUTS};
    unit->item.InitItem(kFoods[DrawModulo(10)], 0, 0, 1);
}

} // namespace

CBattleUnit* SpawnEnemy(int32_t level, int32_t race, int32_t x, int32_t y, int32_t direction, bool* floorFull)
{
    if (race == RACE_RESCUE_ENEMY)
        race = RescueEnemyRace();
    if (race == 0)
        race = PickAppearType(kAppearEnemies, PopulationFloor());
    if (race == 0)
        return nullptr;
    CBattleUnit* unit = CreateBattleUnit(race);
    if (unit == nullptr)
        return nullptr;
    unit->SetLevel(level < 0 ? PopulationLevel() : level, false);
    // A cell that is taken, a wall or off the floor gives the nearest free
    // one: two creatures on one cell would hide one of them from the grid.
    int32_t cellX = 0, cellY = 0;
    if (x != -1 && FindFreeCell(&cellX, &cellY, x, y, kCellForCreature, unit, 0, kNearRings, false)) {
        unit->SetCell(cellX, cellY);
    } else if (!PlaceNewUnit(unit)) {
        if (floorFull != nullptr)
            *floorFull = true;
        return nullptr;
    }
    unit->SetDir(direction == -1 ? DrawModulo(8) : direction);
    unit->SetActionAnime(nullptr, 0.0, 0.0, -1);
    // Enemies do not move in step: each starts somewhere in its idle clip.
    unit->Update(g_Random.NextDouble() * kDrawToSeconds);

    const int32_t stage = g_BtData.stage;
    if (stage == STAGE_TUTORIAL || stage == STAGE_EDIT || stage == STAGE_FESTIVAL)
        return unit;
    if (MayCarryFood(race))
        GiveFood(unit);
    return unit;
}

// A floor that is full takes no more: each further try would search it
// through in vain.
void SpawnFloorEnemies()
{
    const int32_t count = g_BtData.GetAppearCount(kAppearEnemies, PopulationLevel());
    bool full = false;
    for (int32_t i = 0; i < count && !full; ++i)
        SpawnEnemy(-1, 0, -1, -1, -1, &full);
}

