// Enemies that come back to a dungeon floor as its turns pass.
#include <gtest/gtest.h>

#include "dungeon/battle/Respawn.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

// At some levels the cap is fixed and at others it is one of two neighbours, for example 1 at
// level 4, 1 or 2 at level 5 and 2 at level 10. The tutorial gives 0 even at level 40, and the
// largest level still gives no more than 4.
TEST(Respawn, TheCapFollowsTheFloorsLevelAndDrawsWhereItHasTwoChoices)
{
    struct Case {
        int32_t stage;
        int32_t level;
        int32_t low;
        int32_t high;
    };
    const Case cases[] = {
        {STAGE_TUTORIAL, 40, 0, 0}, {STAGE_FOREST, 4, 1, 1},  {STAGE_FOREST, 5, 1, 2},  {STAGE_FOREST, 10, 2, 2},
        {STAGE_FOREST, 15, 2, 2},   {STAGE_FOREST, 16, 2, 3}, {STAGE_FOREST, 22, 2, 3}, {STAGE_FOREST, 23, 3, 3},
        {STAGE_FOREST, 30, 3, 3},   {STAGE_FOREST, 31, 3, 4}, {STAGE_MAZE, INT32_MAX, 3, 4},
    };
    // The generator is global; its state is put back so that this test does not shift the draws of
    // later ones.
    const CRandom saved = g_Random;
    for (const Case& c : cases) {
        const CRandom before = g_Random;
        const int32_t cap = RespawnEnemyCap(c.stage, c.level);
        EXPECT_GE(cap, c.low) << c.level;
        EXPECT_LE(cap, c.high) << c.level;
        // A fixed cap must not use up a random number, as that would change what is drawn after
        // it. A choice of two takes exactly one draw.
        EXPECT_EQ(DrawsSince(before), c.low == c.high ? 0 : 1) << c.level;
    }
    g_Random = saved;
}

class RespawnOnFloor : public BattleWorld {
protected:
    // The tables are copied in the initializer list, before the body replaces them with a single
    // entry each. The destructor puts them back. With one enemy kind to choose from, the tests
    // know that unit 110 drops.
    RespawnOnFloor() : m_counts(g_BtData.appearCounts), m_types(g_BtData.appearTypes)
    {
        SetUpPlayerRoom();
        APPEARCOUNT count{};
        count.kind = 1;
        count.points[0] = {0, 2, 5};
        g_BtData.appearCounts = {count};
        APPEARTYPE type{};
        type.kind = 1;
        type.id = 110;
        type.points[0] = {0, 10};
        g_BtData.appearTypes = {type};
        SetRace(110, 1);
        g_BtData.floor = 3; // cap 1
    }
    ~RespawnOnFloor() override
    {
        g_BtData.appearCounts = m_counts;
        g_BtData.appearTypes = m_types;
    }

private:
    std::vector<APPEARCOUNT> m_counts;
    std::vector<APPEARTYPE> m_types;
};

// Turn 59 gives nothing, 60 and 120 do. The cap is compared with the enemies already alive: 0 and
// 1 are within the cap of 1, 2 are not, so the floor can hold one more than the cap.
TEST_F(RespawnOnFloor, AnEnemyDropsInEverySixtyTurnsWhileTheFloorHoldsNoMoreThanTheCap)
{
    scene->turnCount = 59;
    EXPECT_FALSE(RespawnEnemy(scene));
    scene->turnCount = 60;
    ASSERT_TRUE(RespawnEnemy(scene));
    EXPECT_EQ(scene->CountLiveEnemies(), 1);
    // The newest unit stands at the end of the list.
    CBattleUnit* dropped = static_cast<CBattleUnit*>(g_UnitList.back());
    EXPECT_EQ(dropped->Id(), 110);
    EXPECT_EQ(dropped->GetDir(), DIR_SOUTH);
    EXPECT_EQ(dropped->offset.y, 40.0f) << "it starts high";
    EXPECT_DOUBLE_EQ(dropped->GetMotionTime(kMotionOffset, false), 0.5) << "and falls in half a second";

    scene->turnCount = 120;
    EXPECT_TRUE(RespawnEnemy(scene)) << "one live enemy is still within the cap of 1";
    EXPECT_FALSE(RespawnEnemy(scene)) << "two are above it";
    EXPECT_EQ(scene->CountLiveEnemies(), 2);

    // With every enemy dead the cap no longer stands in the way and the turn is still 120, so the
    // two refusals below come from the stage type and from the tables.
    for (CBtUnit* unit : g_UnitList)
        static_cast<CBattleUnit*>(unit)->dead = unit != player;
    g_BtData.stageType = STAGETYPE_HOUSE;
    EXPECT_FALSE(RespawnEnemy(scene)) << "only dungeon floors";
    g_BtData.stageType = STAGETYPE_DUNGEON;
    g_BtData.appearCounts[0].points[0] = {0, 1, 1};
    EXPECT_FALSE(RespawnEnemy(scene)) << "the floor's tables forbid it";
}

TEST_F(RespawnOnFloor, APuzzleStageKeepsTheUnitsOfItsFileWhereADungeonFloorGetsOneMore)
{
    struct Case {
        const char* name;
        int32_t stage;
        bool drops;
    };
    const Case cases[] = {
        {"a dungeon floor", STAGE_FOREST, true},
        {"a puzzle stage, though its type and tables allow it", STAGE_EDIT, false},
    };
    // A turn on which a dungeon floor gets an enemy, so a refusal can only be due to the stage.
    scene->turnCount = 60;
    for (const Case& c : cases) {
        g_BtData.stage = c.stage;
        EXPECT_EQ(RespawnEnemy(scene), c.drops) << c.name;
        EXPECT_EQ(scene->CountLiveEnemies(), c.drops ? 1 : 0) << c.name;
        // The enemy of the first case must not count as alive in the second, which expects 0.
        for (CBtUnit* unit : g_UnitList)
            static_cast<CBattleUnit*>(unit)->dead = unit != player;
    }
    g_BtData.stage = STAGE_FOREST;
}

} // namespace
