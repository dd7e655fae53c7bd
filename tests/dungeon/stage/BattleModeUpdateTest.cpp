/*
 * Steps the mode's update frame by frame over a small floor and checks that g_BtSceneEnable gates
 * both the turn loop and unit motion.
 */
#include <gtest/gtest.h>

#include "core/GameMode.h"
#include "dungeon/stage/BattleMode.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/battle/BattleWorld.h"
#include "tools/common/HeadlessDevice.h"

namespace {

// The turn loop's small floor, run through the mode's update.
class BattleModeUpdateTest : public BattleWorld {
protected:
    BattleModeUpdateTest() { m_player = Put(RACE_KAEDE, 2, 2); }
    void SetUp() override { ASSERT_TRUE(MakeHeadlessDevice(64, 48, true)); }
    void TearDown() override
    {
        g_BtSceneEnable = false;
        ReleaseHeadlessDevice();
    }

    CBattleUnit* m_player;
};

TEST_F(BattleModeUpdateTest, ADisabledSceneRunsWithoutTimeAndAnEnabledOneTakesItsTurns)
{
    scene->state = 1;
    g_BtSceneEnable = false;
    m_player->MoveTo(CellPosition(3, 2), 1.0, LinearEase);
    // Twenty frames of 0.05 make 1.0, the full length of the walk, so an update that let time
    // through would have finished it.
    for (int frame = 0; frame < 20; ++frame)
        UpdateBattleMode(0.05);
    EXPECT_EQ(scene->turnCount, 0);
    EXPECT_EQ(scene->state, 1);
    EXPECT_FALSE(m_player->motion.empty()) << "the walk waits too";
    EXPECT_FLOAT_EQ(m_player->position.x, CellPosition(2, 2).x);

    g_BtSceneEnable = true;
    // 25 frames make 1.25, enough to end the walk and still reach state 4.
    for (int frame = 0; frame < 25; ++frame)
        UpdateBattleMode(0.05);
    EXPECT_EQ(scene->state, 4);
    EXPECT_GT(scene->turnCount, 0);
    EXPECT_FLOAT_EQ(m_player->position.x, CellPosition(3, 2).x);
}

} // namespace
