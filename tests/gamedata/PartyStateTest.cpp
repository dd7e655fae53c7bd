/*
 * Exercises the rules of the running party: reset, money and capacities, enemy levels, stage
 * names, appearance counts and refine prices. Each test starts from the fixture's new game, sets
 * fields of g_BtData or script variables directly, and then asks either a BTL_ function or a
 * CBtData method, both of which work on that same global. Many cases sit at the ends of int32,
 * where plain int arithmetic would overflow.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/system/Random.h"
#include "gamedata/PartyFunctions.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tests/gamedata/PartyFixture.h"

namespace {

using PartyStateTest = PartyFixture;

TEST_F(PartyStateTest, ResetGivesTheNewGameAndKeepsTotalTurns)
{
    g_BtData.totalTurns = 77;
    g_BtData.money = 500;
    g_BtData.tools.push_back(Item(kSword));
    BTL_InitAllData();
    EXPECT_EQ(g_BtData.totalTurns, 77);
    EXPECT_EQ(g_BtData.money, 0);
    EXPECT_TRUE(g_BtData.tools.empty());
    EXPECT_EQ(g_BtData.maxTool, 13);
    EXPECT_EQ(g_BtData.maxStore, 30);
    EXPECT_EQ(g_BtData.maxSpirit, 2);
    EXPECT_EQ(g_BtData.player.race, RACE_KAEDE);
    EXPECT_EQ(g_BtData.player.level, 1);
    EXPECT_EQ(Stat(g_BtData.player, kStatHp), 50) << "a level-1 player starts with full HP";
    // BTL_InitAllData above kept the 77. This call is the one that clears the total turns too.
    BTL_ResetGameData();
    EXPECT_EQ(g_BtData.totalTurns, 0);
}

TEST_F(PartyStateTest, MoneyIsClampedAndCapacitiesOnlyGrow)
{
    struct Case {
        int start;
        void (*change)(int);
        int argument;
        int expected;
    };
    const Case cases[] = {
        {3, BTL_AddMoney, -5, 0},
        {0, BTL_SetMoney, 100000000, 99999999},
        {99999999, BTL_AddMoney, 2100000000, 99999999}, // summed past int32: no wrap to a loss
        {10, BTL_AddMoney, -2147483647 - 1, 0},
    };
    for (const Case& c : cases) {
        g_BtData.money = c.start;
        c.change(c.argument);
        EXPECT_EQ(BTL_GetMoney(), c.expected) << c.start << " and " << c.argument;
    }
    // The new game starts with room for 13. A smaller value is ignored without an error, a larger
    // one is taken.
    BTL_SetMaxTool(10);
    EXPECT_EQ(BTL_GetMaxTool(), 13);
    BTL_SetMaxTool(20);
    EXPECT_EQ(BTL_GetMaxTool(), 20);
    BTL_SetMaxStore(3);
    EXPECT_EQ(BTL_GetMaxStore(), 30);
}

TEST_F(PartyStateTest, EnemyLevelsFollowTheStageOnlyWithNegativeDifficulty)
{
    struct Case {
        int difficulty;
        int32_t stage;
        int32_t floor;
        int32_t expected;
    };
    const Case cases[] = {
        {-1, STAGE_PACK2, 5, 15}, {-1, STAGE_PACK1B, 5, 5}, {-1, STAGE_PACK1, 6, 8},
        {-1, STAGE_PACK3, 5, 5},  {0, STAGE_PACK2, 5, 5},   {-1, STAGE_PACK3_2, 1, 1}, // raised to 1
    };
    // All rows share this start floor. STAGE_PACK2 on floor 5 gives 15 with difficulty -1 but 5
    // with difficulty 0, so the stage alone changes nothing. The last row lies four floors below
    // the start and is held at 1.
    g_BtData.startFloor = 5;
    for (const Case& c : cases) {
        SetVar("Difficulty", c.difficulty);
        g_BtData.stage = c.stage;
        g_BtData.floor = c.floor;
        EXPECT_EQ(g_BtData.GetEnemyLevel(-1), c.expected) << "stage " << c.stage << " floor " << c.floor;
    }
}

TEST_F(PartyStateTest, StageNamesCountFloorsFromTheStartAndMarkTheReverseMaze)
{
    g_BtData.stage = STAGE_MAZE;
    g_BtData.floor = 3;
    EXPECT_STREQ(BTL_GetStageName(), "迷宮 3層目");
    SetVar("MazeEmptyHand", 1);
    EXPECT_STREQ(BTL_GetStageName(), "迷宮ウラ 3層目");
    // An edited map shows its own title, with no floor number behind it.
    g_BtData.stage = STAGE_EDIT;
    g_BtData.editMapTitle = "自作";
    EXPECT_STREQ(BTL_GetStageName(), "自作");
    BTL_SetStage(99); // no such stage: no name, nothing read past the table
    EXPECT_STREQ(BTL_GetStageName(), " 3層目");
}

TEST_F(PartyStateTest, AppearCountsInterpolateBetweenBracketsAndEqualFloorsReadTheFirst)
{
    APPEARCOUNT enemies{};
    enemies.kind = 1;
    // A point is floor, low count, high count. At level 6, halfway from floor 1 to 11, the low is
    // (2 + 12) / 2 = 7 and the high (4 + 14) / 2 = 9, which leaves three possible results.
    enemies.points[0] = {1, 2, 4};
    enemies.points[1] = {11, 12, 14};
    APPEARCOUNT traps{};
    traps.kind = 10;
    traps.points[0] = {3, 7, 7};
    APPEARCOUNT items{};
    items.kind = 2;
    items.points[0] = {5, 2, 2};
    items.points[1] = {5, 9, 9}; // the same floor twice: t = 0, no division by zero
    g_BtData.appearCounts = {enemies, traps, items};

    // The generator is put back after the draw so the test can take the same number again and work
    // out the expected count from it.
    const CRandom saved = g_Random;
    const int32_t drawn = g_BtData.GetAppearCount(1, 6);
    g_Random = saved;
    EXPECT_EQ(drawn, 7 + static_cast<int32_t>((g_Random.Next() >> 1) % 3)) << "lo 7, hi 9 halfway";
    EXPECT_EQ(g_BtData.GetAppearCount(10, 40), 7) << "the last bracket in use serves every level above it";
    // Level 2 lies below the first trap point at floor 3, so there is nothing to read and the
    // count is 0.
    EXPECT_EQ(g_BtData.GetAppearCount(10, 2), 0);
    EXPECT_EQ(g_BtData.GetAppearCount(2, 5), 2);

    g_BtData.floor = 1;
    EXPECT_TRUE(g_BtData.CanRespawnEnemy());
    // Now the low count is 0 and the high 1 along the whole bracket. A possible single enemy is
    // not enough to allow a respawn.
    g_BtData.appearCounts[0].points[0] = {1, 0, 1};
    g_BtData.appearCounts[0].points[1] = {11, 0, 1};
    EXPECT_FALSE(g_BtData.CanRespawnEnemy());
}

TEST_F(PartyStateTest, AppearCountsOfTableIntsAtTheInt32LimitsStayInRange)
{
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    struct Case {
        const char* name;
        AppearCountPoint from;
        AppearCountPoint to;
        int32_t level;
        int32_t expected; // with both ends of equal size, so no number is drawn
    };
    // The results carry no sign: 3 and -3 give 3. The size of INT32_MIN does not fit an int32, so
    // it comes out as INT32_MAX. In the halfway row each value travels 4000000000, also past
    // int32, and meets at 0.
    const Case cases[] = {
        {"floors across the whole range, at the first", {kMin, kMin, kMax}, {kMax, kMax, kMin}, kMin, kMax},
        {"floors across the whole range, at the last", {kMin, kMin, kMax}, {kMax, kMax, kMin}, kMax, kMax},
        {"values across the whole range, halfway", {0, -2000000000, 2000000000}, {10, 2000000000, -2000000000}, 5, 0},
        {"the last bracket in use at the top floor", {kMin, 3, -3}, {0, 0, 0}, kMax, 3},
    };
    for (const Case& c : cases) {
        APPEARCOUNT record{};
        record.kind = 1;
        record.points[0] = c.from;
        record.points[1] = c.to;
        g_BtData.appearCounts = {record};
        // Equal ends leave nothing to choose, so the generator must be in the same state
        // afterwards. A needless draw would shift all later random numbers.
        const CRandom before = g_Random;
        EXPECT_EQ(g_BtData.GetAppearCount(1, c.level), c.expected) << c.name;
        EXPECT_EQ(g_Random.w, before.w) << c.name;
    }
}

TEST_F(PartyStateTest, FloorsAndRefineStepsAtTheInt32LimitsNeitherOverflowNorFreeze)
{
    g_BtData.stage = STAGE_PACK2;
    g_BtData.floor = INT32_MAX;
    g_BtData.startFloor = INT32_MIN;
    SetVar("Difficulty", -1);
    // Floor minus start floor is far beyond int32 here. The level stops at INT32_MAX, and with the
    // two swapped at 1.
    EXPECT_EQ(g_BtData.GetEnemyLevel(-1), INT32_MAX);
    g_BtData.floor = INT32_MIN;
    g_BtData.startFloor = INT32_MAX;
    EXPECT_EQ(g_BtData.GetEnemyLevel(-1), 1);
    g_BtData.stage = STAGE_FOREST;
    g_BtData.floor = INT32_MAX;
    g_BtData.startFloor = INT32_MIN;
    // The fixture gives this stage an empty name, so the text begins with the space. The floor
    // count is limited to INT32_MAX in the same way.
    EXPECT_STREQ(BTL_GetStageName(), " 2147483647層目");

    struct Case {
        int32_t step;
        int32_t steps;
        int32_t expected;
    };
    const Case cases[] = {
        {INT32_MIN, INT32_MAX, INT32_MAX}, // two thousand million steps of 100, counted at once
        {-2, 4, 100 + 100 + 100 + 200},    // negative steps read the first entry
        {97, INT32_MAX, 9800 + 9900},
        {5, INT32_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_BtData.SumRefineValue(c.step, c.steps), c.expected) << c.step << " x " << c.steps;
}

TEST_F(PartyStateTest, RefinePricesStayInsideTheTable)
{
    struct Case {
        int32_t step;
        int32_t expected;
    };
    // Step s reads entry s + 1: step 0 gives 100 and step 98 gives 9900, the last entry. Negative
    // steps count as 0, and from 99 on there is no price.
    const Case cases[] = {{0, 100}, {-3, 100}, {98, 9900}, {99, 0}, {500, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(g_BtData.GetRefineValue(c.step), c.expected) << c.step;
    // Only steps 97 and 98 have a price. The other three of the five add 0.
    EXPECT_EQ(g_BtData.SumRefineValue(97, 5), 9800 + 9900);
    // Leaves the entries 0, 100 and 200, so step 50 is still a valid step but lies past the end of
    // the table.
    g_BtData.refines.resize(3);
    EXPECT_EQ(g_BtData.GetRefineValue(50), 200) << "a short table gives its last entry";
    g_BtData.refines.clear();
    EXPECT_EQ(g_BtData.GetRefineValue(1), 0);
    EXPECT_EQ(GetRaceOrnament(922), 4326);
    // A race without an ornament gives 0.
    EXPECT_EQ(GetRaceOrnament(111), 0);
}

} // namespace
