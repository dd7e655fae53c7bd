#include <algorithm>
#include <array>

#include "dungeon/population/FloorItemRoll.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/population/PickAppearType.h"
#include "dungeon/population/PopulationDraw.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

constexpr int kGroupCount = kAppearLastItemGroup - kAppearFirstItemGroup + 1;

// The item level: deeper in hard mazes and on the stages that count double.
int32_t ItemLevel(int32_t level, int64_t* total)
{
    const int32_t stage = g_BtData.stage;
    if (stage == STAGE_MAZE) {
        const int difficulty = GetVar("Difficulty");
        if (difficulty == 1) {
            level = ClampToInt32(int64_t{level} + 1);
        } else if (difficulty > 1) {
            level = ClampToInt32(int64_t{level} + 5);
            *total *= 2;
        }
    }
    if (stage == STAGE_FESTIVAL || stage == STAGE_PACK3B)
        level = ClampToInt32(int64_t{level} * 2 - 1);
    return level;
}

// How many items of each group; a sum above the floor's total is brought
// down to it by taking from groups at random.
std::array<int32_t, kGroupCount> GroupCounts(int32_t level, int64_t total)
{
    std::array<int32_t, kGroupCount> counts{};
    int64_t sum = 0;
    for (int k = 0; k < kGroupCount; ++k) {
        counts[k] = std::max(g_BtData.GetAppearCount(kAppearFirstItemGroup + k, level), 0);
        sum += counts[k];
    }
    while (sum > total) {
        const int k = DrawModulo(kGroupCount);
        if (counts[k] > 0) {
            --counts[k];
            --sum;
        }
    }
    return counts;
}

// Places one item of a group: false when the floor has no free tile left;
// groupDone when the group offers nothing more.
bool PlaceOneItem(int32_t group, const ItemRollContext& context, bool keepUnidentified, bool* groupDone)
{
    const FloorItemRoll chosen = ChooseFloorItem(group, context);
    if (chosen.id == 0) {
        *groupDone = true;
        return true;
    }
    CBattleUnit* unit = CreateBattleUnit(chosen.id);
    if (unit == nullptr)
        return true;
    const ITEMINFO* kind = g_BtData.FindItemInfo(chosen.id);
    if (kind == nullptr) {
        LogPrintf("PlaceFloorItems: the appearance table offers %d, which is no item.", chosen.id);
        delete unit;
        return true;
    }
    unit->item = FinishFloorItem(chosen, *kind, context, keepUnidentified);
    if (!PlaceNewUnit(unit))
        return false;
    unit->SetActionAnime(nullptr, 0.0, 0.0, -1);
    unit->SetVisible(true, true);
    return true;
}

} // namespace

void PlaceFloorItems(bool keepUnidentified)
{
    const int32_t floorLevel = PopulationLevel();
    int64_t total = g_BtData.GetAppearCount(kAppearAllItems, floorLevel);
    if (total <= 0)
        return;
    const ItemRollContext context = CurrentItemRollContext(ItemLevel(floorLevel, &total));
    const std::array<int32_t, kGroupCount> counts = GroupCounts(context.level, total);
    for (int k = 0; k < kGroupCount; ++k) {
        bool groupDone = false;
        for (int32_t i = 0; i < counts[k] && !groupDone; ++i) {
            if (!PlaceOneItem(kAppearFirstItemGroup + k, context, keepUnidentified, &groupDone))
                return;
        }
    }
}
