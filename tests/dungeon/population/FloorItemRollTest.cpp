/*
 * Checks how a floor item is rolled: DrawRareItem tries the rare table, ChooseFloorItem picks an
 * item, and FinishFloorItem turns the roll into a BtItem with its value, curse and extras. The
 * draws come from g_Random, which SeededRandom seeds, so a seed fixes the outcome and the order of
 * draws is part of what is tested. Single rows of the rare table are reached by searching for a
 * fitting seed, while chances are checked by counting over hundreds of seeds against wide bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dungeon/population/FloorItemRoll.h"
#include "engine/system/Random.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/dungeon/population/PopulationFixture.h"

namespace {

using FloorItemRollTest = PopulationFixture;

// The state words that FindSeed puts before the seed. They have to match what SeededRandom sets
// up, or a seed found here would give other draws in the test.
constexpr uint32_t kSeedX = 123456789, kSeedY = 362436069, kSeedZ = 521288629;

// The first seed whose first five 31-bit draws pass the test.
uint32_t FindSeed(const std::function<bool(const std::vector<int32_t>&)>& wanted)
{
    // The search has no upper end, so the condition must be one that some seed meets.
    for (uint32_t seed = 0;; ++seed) {
        CRandom random{kSeedX, kSeedY, kSeedZ, seed};
        std::vector<int32_t> draws;
        for (int i = 0; i < 5; ++i)
            draws.push_back(random.NextInt());
        if (wanted(draws))
            return seed;
    }
}

bool IsIn(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST_F(FloorItemRollTest, TheRareTableDecidesByItsDrawsInOrder)
{
    // Seeds for which the rare table reaches each row.
    const uint32_t row1 = FindSeed([](auto& d) { return d[0] % 20000 == 0; });
    // Each row has its own draw, so a seed for one row must miss the rows above it: here the first
    // draw is no multiple of 20000 and the second is one of 2000.
    const uint32_t row2 = FindSeed([](auto& d) { return d[0] % 20000 != 0 && d[1] % 2000 == 0; });
    // The fourth and fifth draws must miss as well, so that no later row yields a piece in the
    // case where the stage rules this one out.
    const uint32_t row3 = FindSeed([](auto& d) {
        return d[0] % 20000 != 0 && d[1] % 2000 != 0 && d[2] % 200 == 0 && d[3] % 20 != 0 && d[4] % 20 != 0;
    });
    const uint32_t row4 = FindSeed([](auto& d) {
        return d[0] % 20000 != 0 && d[1] % 2000 != 0 && d[2] % 200 != 0 && d[3] % 20 == 0;
    });
    const uint32_t row5 = FindSeed([](auto& d) {
        return d[0] % 20000 != 0 && d[1] % 2000 != 0 && d[2] % 200 != 0 && d[3] % 20 != 0 && d[4] % 20 == 0;
    });
    struct Case {
        const char* name;
        uint32_t seed;
        int32_t stage;
        int32_t level;
        int32_t difficulty;
        std::initializer_list<int32_t> ids; // empty: the normal pick follows
        int32_t lowest, highest;           // of the value
        bool cursed;
    };
    // Several cases stand on either side of a limit: row 2 gives a piece in the forest at level 22
    // but not at 23, where the maze still does, and row 1 is lost at level 70 or at difficulty -1.
    const Case cases[] = {
        {"one in 20000", row1, STAGE_FOREST, 3, 0, {SWORD_ERO, SPEAR_ERO}, 103, 103, false},
        {"one in 20000 past level 69", row1, STAGE_FOREST, 70, 0, {}, 0, 0, false},
        {"one in 20000 below difficulty 0", row1, STAGE_FOREST, 3, -1, {}, 0, 0, false},
        {"one in 2000 up to level 22", row2, STAGE_FOREST, 22,  0,
         {SWORD_TOKAGE, SWORD_FURIN, SWORD_MAHI, SPEAR_MANGI, SPEAR_CHIDORI, SPEAR_MAHI}, -5, 5, false},
        {"one in 2000 in the maze", row2, STAGE_MAZE, 23, 0,
         {SWORD_MURAMASA, SWORD_MASAMUNE, SWORD_MURASAME, SPEAR_NIHON, SPEAR_OTEGINE, SPEAR_TONBO}, -10, 10, false},
        {"one in 2000 past level 22 elsewhere", row2, STAGE_FOREST, 23, 0, {}, 0, 0, false},
        {"one in 200 on the first add-on", row3, STAGE_PACK1, 5, 0, {SWORD_SHINKEN}, 0, 15, false},
        {"one in 200 elsewhere", row3, STAGE_FOREST, 5, 0, {}, 0, 0, false},
        {"one in 20 on the second add-on", row4, STAGE_PACK2, 5, 0, {SWORD_ZANTETSU}, -8, -8, true},
        {"one in 20", row5, STAGE_FOREST, 1, 0, {SWORD_DULL, SPEAR_DULL}, -10, -1, true},
        {"one in 20 below level 1", row5, STAGE_FOREST, 0, 0, {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SeededRandom random(c.seed);
        FloorItemRoll roll;
        const bool rare = DrawRareItem({c.stage, c.level, c.difficulty, false}, &roll);
        ASSERT_EQ(rare, c.ids.size() != 0) << c.name;
        if (!rare)
            continue;
        EXPECT_TRUE(IsIn(roll.id, c.ids)) << c.name << ": " << roll.id;
        EXPECT_GE(roll.value, c.lowest) << c.name;
        EXPECT_LE(roll.value, c.highest) << c.name;
        EXPECT_EQ(roll.cursed, c.cursed) << c.name;
        EXPECT_TRUE(roll.fixed) << c.name;
        const int32_t attribute = roll.attribute.code; // by value: the record is packed
        // The conditional takes the whole || test, so the two pieces named here expect 3 and the
        // others 0.
        EXPECT_EQ(attribute, roll.id == SWORD_ERO || roll.id == SPEAR_ERO ? 3 : 0) << c.name;
    }
}

TEST_F(FloorItemRollTest, TheTutorialStageHasNoRarePiecesAndNoValueRoll)
{
    const ItemRollContext tutorial{STAGE_TUTORIAL, 3, 0, false};
    // The rare table has rows that come up once in 20, which would show about 150 times in 3000
    // seeds if this stage let them.
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        SeededRandom random(seed);
        const FloorItemRoll roll = ChooseFloorItem(3, tutorial);
        ASSERT_EQ(roll.id, kSword) << seed;
        const BtItem item = FinishFloorItem(roll, Kind(kSword), tutorial, true);
        ASSERT_FALSE(item.Has(kItemCursed)) << seed;
        ASSERT_EQ(item.refine, 0) << seed;
    }
}

// Sword of attack 5 at level 3: v in 3..13, value v - 5, cursed below 5.
TEST_F(FloorItemRollTest, TheLowestFifthOfTheRangeIsCursedAndTheValueIsCappedByTheKind)
{
    const ItemRollContext forest{STAGE_FOREST, 3, 0, false};
    bool sawCursed = false, sawClean = false;
    for (uint32_t seed = 0; seed < 500; ++seed) {
        SeededRandom random(seed);
        FloorItemRoll chosen;
        // Setting the id directly skips ChooseFloorItem and its draws.
        chosen.id = kSword;
        const BtItem item = FinishFloorItem(chosen, Kind(kSword), forest, true);
        // The ends of the range: v = 3 gives -2 and v = 13 gives 8. Only 3 and 4 lie below 5, so a
        // piece is cursed exactly when its value is negative.
        ASSERT_GE(item.refine, -2) << seed;
        ASSERT_LE(item.refine, 8) << seed;
        ASSERT_EQ(item.Has(kItemCursed), item.refine < 0) << seed;
        if (item.Has(kItemCursed)) {
            ASSERT_TRUE(item.IsUnidentified()) << "a cursed piece is not known for one: " << seed;
        }
        (item.Has(kItemCursed) ? sawCursed : sawClean) = true;
    }
    // Makes sure that the loop met both outcomes, as the checks in it would also pass with only
    // one.
    EXPECT_TRUE(sawCursed && sawClean);

    // The change is made in the kind's own record, so it caps the rolls that follow: v = 13 would
    // give 8 and now may give no more than 2.
    Kind(kSword).refine = 2;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        SeededRandom random(seed);
        FloorItemRoll chosen;
        chosen.id = kSword;
        EXPECT_LE(FinishFloorItem(chosen, Kind(kSword), forest, true).refine, 2) << seed;
    }
}

// Empty-handed in the maze a coin curses, whatever the value.
TEST_F(FloorItemRollTest, AnEmptyHandedMazeCursesByACoin)
{
    const ItemRollContext maze{STAGE_MAZE, 3, 0, true};
    int cursed = 0, cursedAboveTheFifth = 0;
    for (uint32_t seed = 0; seed < 400; ++seed) {
        SeededRandom random(seed);
        FloorItemRoll chosen;
        chosen.id = kSword;
        const BtItem item = FinishFloorItem(chosen, Kind(kSword), maze, true);
        if (item.Has(kItemCursed)) {
            ++cursed;
            // The lowest-fifth rule does not curse a piece at 0 or more, so these curses can only
            // come from the coin.
            cursedAboveTheFifth += item.refine >= 0 ? 1 : 0;
        }
    }
    // Half of 400 is 200, and the bounds leave 60 on either side.
    EXPECT_GT(cursed, 140);
    EXPECT_LT(cursed, 260);
    EXPECT_GT(cursedAboveTheFifth, 100);
}

TEST_F(FloorItemRollTest, AnEmptyRangeGivesItsBoundUncursedAndAnEmptyTableNoRoll)
{
    struct Case {
        const char* name;
        std::vector<WEAPONINFO> ranges;
        int32_t refine;
    };
    // With the range 7 to 7 the value is 7 - 5 = 2; with no ranges it is 0.
    const Case cases[] = {
        {"a range of one value", {{7, 7}}, 2},
        {"no ranges", {}, 0},
    };
    const ItemRollContext forest{STAGE_FOREST, 3, 0, false};
    for (const Case& c : cases) {
        g_BtData.weaponRanges = c.ranges;
        for (uint32_t seed = 0; seed < 50; ++seed) {
            SeededRandom random(seed);
            // Copied after seeding and moved on by one draw; an equal w at the end means that
            // FinishFloorItem spent no draw on a value or a curse.
            CRandom expected = g_Random;
            expected.NextInt(); // the identity draw only
            FloorItemRoll chosen;
            chosen.id = kSword;
            const BtItem item = FinishFloorItem(chosen, Kind(kSword), forest, true);
            EXPECT_EQ(item.refine, c.refine) << c.name;
            EXPECT_FALSE(item.Has(kItemCursed)) << c.name;
            EXPECT_EQ(g_Random.w, expected.w) << c.name;
        }
    }
}

int CountAttributes(const BtItem& item)
{
    int count = 0;
    // A slot whose code is 0 is empty.
    for (const BtItemAttr& slot : item.attrs)
        count += slot.code != 0 ? 1 : 0;
    return count;
}

// The mask covers bits 16 to 21 of the flags, one for each guard: 0x30000 counts as 2.
int CountGuards(const BtItem& item) { return std::popcount(item.flags & 0x3F0000u); }

// At level 9 every piece below is worth 5 or more, so three in ten gain an
// extra: a weapon an attribute (or a flag), the sword of heaven a second
// one now and then, an armour one guard; a fixed piece never does.
TEST_F(FloorItemRollTest, PiecesWorthFiveOrMoreMayGainExtras)
{
    Kind(SWORD_AMANO).param.values[4] = 0;
    struct Case {
        const char* name;
        int32_t id;
        bool fixed;
        int32_t value;
        int (*extras)(const BtItem&);
        int most;   // extras on one piece
        int fewest; // pieces of 400 with extras
        int mostPieces;
    };
    // Three in ten of 400 is 120, which the bounds surround. The swords have a lower minimum than
    // the armour because a gain that is a flag is not seen by CountAttributes. The fixed piece
    // must show no extras at all.
    const Case cases[] = {
        {"armour", kArmour, false, 0, CountGuards, 1, 80, 160},
        {"sword", kSword, false, 0, CountAttributes, 1, 40, 140},
        {"sword of heaven", SWORD_AMANO, false, 0, CountAttributes, 2, 40, 160},
        {"a fixed rare piece", SWORD_ERO, true, 103, CountAttributes, 0, 0, 0},
    };
    const ItemRollContext forest{STAGE_FOREST, 9, 0, false};
    for (const Case& c : cases) {
        int pieces = 0, twice = 0;
        for (uint32_t seed = 0; seed < 400; ++seed) {
            SeededRandom random(seed);
            FloorItemRoll chosen;
            chosen.id = c.id;
            chosen.fixed = c.fixed;
            chosen.value = c.value;
            const BtItem item = FinishFloorItem(chosen, Kind(c.id), forest, true);
            const int extras = c.extras(item);
            ASSERT_LE(extras, c.most) << c.name << " seed " << seed;
            pieces += extras > 0 ? 1 : 0;
            twice += extras > 1 ? 1 : 0;
        }
        EXPECT_GE(pieces, c.fewest) << c.name;
        EXPECT_LE(pieces, c.mostPieces) << c.name;
        // A second extra has to turn up at least once where two are allowed and must not appear
        // elsewhere; the limit checked in the loop would also pass if it never came.
        EXPECT_EQ(twice > 0, c.most > 1) << c.name;
    }
}

} // namespace
