/*
 * Checks what RollStageDrops yields for a stage and the id of the fallen enemy: how many items, of
 * which kinds and in what state. The fixture swaps the global item list for a small one of its own
 * and seeds the global random generator, then puts both back. The rolls read and advance that
 * shared generator, so the order of calls within a test decides what it draws. Fixed lists are
 * checked item by item, chances by counting over many rolls, and repeatability by rewinding the
 * generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dungeon/battle/StageDrops.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

class StageDrops : public ::testing::Test {
protected:
    // The copies are made in the initializer list, before the body clears the list and reseeds.
    // The destructor hands them back, so later tests see the globals unchanged.
    StageDrops() : m_items(g_BtData.items), m_random(g_Random)
    {
        g_BtData.items.clear();
        for (int32_t id : kFestival)
            g_BtData.items.push_back(Kind(id, ITEMTYPE_FOOD, 0));
        for (int32_t id : {ORNAMENT_MIO, CARD_REFINE})
            g_BtData.items.push_back(Kind(id, ITEMTYPE_ORNAMENT, 0));
        for (int32_t id : kWeapons)
            g_BtData.items.push_back(Kind(id, ITEMTYPE_WEAPON, 99));
        // A fixed seed gives the counting tests the same rolls on every run, so their bounds can't
        // fail by chance.
        SeedRandom(15);
    }
    ~StageDrops() override
    {
        g_BtData.items = m_items;
        g_Random = m_random;
    }

    static ITEMINFO Kind(int32_t id, int32_t type, int32_t refine)
    {
        ITEMINFO kind{};
        kind.id = id;
        kind.type = type;
        kind.maxCount = 99;
        kind.refine = refine;
        // The kinds are marked unidentified, so the checks that a drop is identified are not met
        // merely by how the kinds were set up.
        kind.flags = kItemUnidentified | kItemStealable;
        return kind;
    }

    static constexpr int32_t kFestival[] = {FOOD_P_MUSHROOM, FOOD_S_FRUIT, DRINK_FEVERCURE, DRINK_FEVERCURE2,
                                            DRINK_URAN,      DRINK_URAN2,  DRINK_CURE,      DRINK_UP_SPEED2,
                                            DRINK_HOLY,      DRINK_CURSE};
    static constexpr int32_t kWeapons[] = {SWORD_ERO,       SPEAR_ERO,      SWORD_MAHI,     SPEAR_MAHI,
                                           SWORD_ZETSU,     SPEAR_ZETSU,    SWORD_MASAMUNE, SPEAR_OTEGINE,
                                           SWORD_MURASAME,  SPEAR_TONBO,    SWORD_ZANTETSU, SPEAR_LONGINUS,
                                           SWORD_AMANO,     SPEAR_AMENO,    SWORD_SILENCE,  SPEAR_SILENCE,
                                           SWORD_SLOW,      SPEAR_SLOW,     SWORD_S_SHINKEN, SPEAR_SASORI,
                                           SWORD_MITAMA,    SPEAR_MUSOU};

    std::vector<ITEMINFO> m_items;
    CRandom m_random;
};

TEST_F(StageDrops, TheFestivalBossDropsTwentyFiveFoodsAndDrinks)
{
    const std::vector<BtItem> drops = RollStageDrops(STAGE_FESTIVAL, 810);
    ASSERT_EQ(drops.size(), 25u);
    for (const BtItem& item : drops) {
        EXPECT_TRUE(std::ranges::find(kFestival, item.id) != std::end(kFestival)) << item.id;
        EXPECT_EQ(item.count, 1);
        EXPECT_FALSE(item.IsUnidentified());
    }
}

TEST_F(StageDrops, FestivalEnemiesDropSometimesOneOrFive)
{
    int dropped = 0;
    int five = 0;
    // One in seven of 1400 rolls is about 200 drops, and the bounds accept 141 to 259. Drops of
    // five are counted in both totals, and 6 to 44 of them are accepted.
    for (int i = 0; i < 1400; ++i) {
        const size_t n = RollStageDrops(STAGE_FESTIVAL, 110).size();
        ASSERT_TRUE(n == 0 || n == 1 || n == 5) << n;
        dropped += n > 0 ? 1 : 0;
        five += n == 5 ? 1 : 0;
    }
    EXPECT_GT(dropped, 140) << "about one in seven";
    EXPECT_LT(dropped, 260);
    EXPECT_GT(five, 5);
    EXPECT_LT(five, 45);
}

TEST_F(StageDrops, TheLastPacksBossDropsItsHoardOthersNothing)
{
    EXPECT_TRUE(RollStageDrops(STAGE_PACK3B, 110).empty());
    EXPECT_TRUE(RollStageDrops(STAGE_FOREST, 810).empty());

    // The generator is copied after the two empty rolls and right before the hoard, so putting it
    // back later repeats this roll exactly.
    const CRandom seed = g_Random;
    const std::vector<BtItem> drops = RollStageDrops(STAGE_PACK3B, 810);
    // The hoard has a fixed order: the ornament, one entry of nine refine cards, then fourteen
    // weapons that fill the remaining places. The size is asserted because the indexing below
    // relies on it.
    ASSERT_EQ(drops.size(), 16u);
    EXPECT_EQ(drops[0].id, ORNAMENT_MIO);
    EXPECT_EQ(drops[1].id, CARD_REFINE);
    EXPECT_EQ(drops[1].count, 9);
    for (const BtItem& weapon : std::vector<BtItem>(drops.begin() + 2, drops.end())) {
        EXPECT_TRUE(std::ranges::find(kWeapons, weapon.id) != std::end(kWeapons)) << weapon.id;
        EXPECT_GE(weapon.refine, 90);
        EXPECT_TRUE(weapon.Has(256));
        EXPECT_FALSE(weapon.IsUnidentified());
        // Unused attribute slots are left out by counting just codes 1 to 4.
        const int attributes =
            static_cast<int>(std::count_if(std::begin(weapon.attrs), std::end(weapon.attrs),
                                           [](const BtItemAttr& a) { return a.code >= 1 && a.code <= 4; }));
        // A weapon's extra is either one attribute or the rare critical flag, so the two are added
        // up. SWORD_AMANO must reach 2, the others exactly 1.
        const int extras = attributes + (weapon.Has(kItemRareCritical) ? 1 : 0);
        EXPECT_EQ(extras, weapon.id == SWORD_AMANO ? 2 : 1) << weapon.id;
    }

    g_Random = seed;
    const std::vector<BtItem> again = RollStageDrops(STAGE_PACK3B, 810);
    // Asserted, not merely expected, since the loop reads both lists by the same index.
    ASSERT_EQ(again.size(), drops.size());
    for (size_t i = 0; i < drops.size(); ++i)
        EXPECT_EQ(again[i].id, drops[i].id) << "the same seed draws the same hoard";
}

} // namespace
