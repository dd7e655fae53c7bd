/*
 * Rolls the items a fallen unit leaves, with one routine for the festival stage and one for the
 * boss of STAGE_PACK3B. Both build items through NewItem and collect them through Add, which
 * leaves out those whose kind has no record, so a list can be shorter than its count. The draws
 * share one random generator, so adding or reordering a draw changes the results that follow.
 */
#include "dungeon/battle/StageDrops.h"

#include <iterator>

#include "engine/system/Random.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"

namespace {

struct WeightedItem {
    int32_t weight;
    int32_t id;
};

constexpr WeightedItem kFestivalItems[] = {
    {10, FOOD_P_MUSHROOM}, {30, FOOD_S_FRUIT},      {10, DRINK_FEVERCURE}, {5, DRINK_FEVERCURE2},
    {10, DRINK_URAN},      {5, DRINK_URAN2},        {10, DRINK_CURE},      {5, DRINK_UP_SPEED2},
    {10, DRINK_HOLY},      {10, DRINK_CURSE},
};
// The sum of the weights above; it must change with them, or the draw no longer matches the table.
constexpr int32_t kFestivalWeight = 105;

struct RefinedWeapon {
    int32_t id;
    int32_t refine;
};

constexpr RefinedWeapon kBossWeapons[] = {
    {SWORD_ERO, 99},       {SPEAR_ERO, 99},      {SWORD_MAHI, 99},      {SPEAR_MAHI, 99},
    {SWORD_ZETSU, 97},     {SPEAR_ZETSU, 97},    {SWORD_MASAMUNE, 96},  {SPEAR_OTEGINE, 96},
    {SWORD_MURASAME, 94},  {SPEAR_TONBO, 94},    {SWORD_ZANTETSU, 93},  {SPEAR_LONGINUS, 93},
    {SWORD_AMANO, 92},     {SPEAR_AMENO, 92},    {SWORD_SILENCE, 98},   {SPEAR_SILENCE, 98},
    {SWORD_SLOW, 95},      {SPEAR_SLOW, 95},     {SWORD_S_SHINKEN, 91}, {SPEAR_SASORI, 91},
    {SWORD_MITAMA, 90},    {SPEAR_MUSOU, 90},
};
// The number of draws, not the table size; kinds are drawn with repeats.
constexpr int32_t kBossWeaponCount = 14;
constexpr uint32_t kWeaponMadeFlags = 256;

// An identified item of the kind; id 0 when the kind has no record.
BtItem NewItem(int32_t id, uint32_t flags, int32_t refine, int32_t count)
{
    BtItem item{};
    if (item.InitItem(id, flags, refine, count))
        item.flags &= ~kItemUnidentified;
    return item;
}

void Add(std::vector<BtItem>* drops, const BtItem& item)
{
    if (item.id != 0)
        drops->push_back(item);
}

int32_t PickFestivalItem()
{
    // Walks the weights, taking each off the pick: 45 passes the first entry (35 left) and the
    // second (5 left), and falls in the third, DRINK_FEVERCURE.
    int32_t pick = static_cast<int32_t>(Random(kFestivalWeight));
    for (const WeightedItem& entry : kFestivalItems) {
        if (pick < entry.weight)
            return entry.id;
        pick -= entry.weight;
    }
    // Reached only if the total exceeds the sum of the weights.
    return kFestivalItems[0].id;
}

// One more strength: an attribute of 0.3, or the rare bit when it is not set.
void AddExtra(BtItem* weapon)
{
    const bool rare = weapon->Has(kItemRareCritical);
    // Picks 0 to 3 become attribute codes 1 to 4. Pick 4 sets the rare bit and is left out of the
    // draw once that bit is set.
    const uint32_t pick = Random(rare ? 4 : 5);
    if (pick == 4)
        weapon->flags |= kItemRareCritical;
    else
        weapon->AddAttribute({static_cast<int32_t>(pick) + 1, 0.3});
}

std::vector<BtItem> FestivalDrops(int32_t race)
{
    std::vector<BtItem> drops;
    const bool boss = IsBossId(race);
    // One ordinary unit in seven drops something; a boss skips this roll.
    if (!boss && Random(7) != 0)
        return drops;
    // A boss drops 25 items; another unit drops 5 one time in ten, otherwise 1.
    const int32_t count = boss ? 25 : (Random(10) == 0 ? 5 : 1);
    for (int32_t i = 0; i < count; ++i)
        Add(&drops, NewItem(PickFestivalItem(), 0, 0, 1));
    return drops;
}

std::vector<BtItem> BossHoard()
{
    std::vector<BtItem> drops;
    Add(&drops, NewItem(ORNAMENT_MIO, 0, 0, 1));
    Add(&drops, NewItem(CARD_REFINE, 0, 0, 9));
    for (int32_t i = 0; i < kBossWeaponCount; ++i) {
        const RefinedWeapon& kind = kBossWeapons[Random(std::size(kBossWeapons))];
        BtItem weapon = NewItem(kind.id, kWeaponMadeFlags, kind.refine, 1);
        if (weapon.id == 0)
            continue;
        AddExtra(&weapon);
        // This kind gets a second extra, and that call already sees a rare bit set by the first.
        if (kind.id == SWORD_AMANO)
            AddExtra(&weapon);
        Add(&drops, weapon);
    }
    return drops;
}

} // namespace

std::vector<BtItem> RollStageDrops(int32_t stage, int32_t race)
{
    if (stage == STAGE_FESTIVAL)
        return FestivalDrops(race);
    if (stage == STAGE_PACK3B && IsBossId(race))
        return BossHoard();
    return {};
}
