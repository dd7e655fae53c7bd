/*
 * Draws trap ids from the appearance table and places each as a hidden unit until the level's
 * count is reached. PickAppearType gives the id, CreateBattleUnit the unit and PlaceNewUnit its
 * tile. The run ends early when the table offers nothing, when the floor is full or when too many
 * draws in a row are refused.
 */
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/population/PickAppearType.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

// Skipped traps are drawn again without counting; a table that offers
// nothing else would keep them coming for ever.
constexpr int kMostRedrawsInARow = 100;

bool HasUnitOf(int32_t id)
{
    for (const CBtUnit* unit : g_UnitList) {
        if (unit->Id() == id)
            return true;
    }
    return false;
}

} // namespace

void PlaceFloorTraps(bool allowDeadly)
{
    const int32_t level = PopulationLevel();
    const int32_t count = g_BtData.GetAppearCount(kAppearTraps, level);
    bool healPlaced = HasUnitOf(TRAP_HEAL_SP); // one to a floor
    int redraws = 0;
    // There is no increment here because refused draws do not count: with a count of 5, two
    // refused draws still leave five attempts.
    for (int32_t attempted = 0; attempted < count;) {
        const int32_t id = PickAppearType(kAppearTraps, level);
        if (id == 0)
            return;
        const bool deadly = id == TRAP_PITFALL || id == TRAP_DEATH;
        if ((deadly && !allowDeadly) || (id == TRAP_HEAL_SP && healPlaced)) {
            if (++redraws == kMostRedrawsInARow) {
                LogPrintf("PlaceFloorTraps: %d draws in a row gave traps this floor may not have; stopped after"
                          " %d of %d traps.",
                          redraws, attempted, count);
                return;
            }
            continue;
        }
        redraws = 0;
        ++attempted;
        CBattleUnit* unit = CreateBattleUnit(id);
        // A unit that could not be made has already used up its attempt, so the loop still comes
        // to an end.
        if (unit == nullptr)
            continue;
        healPlaced = healPlaced || id == TRAP_HEAL_SP;
        unit->InitTrap(0, level); // not found yet
        if (!PlaceNewUnit(unit))
            return;
        unit->SetActionAnime(nullptr, 0.0, 0.0, -1);
        unit->SetVisible(false, true);
    }
}
