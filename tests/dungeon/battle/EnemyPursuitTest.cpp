#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <cstdlib>

#include "dungeon/battle/TurnLoop.h"
#include "platform/dinput/DInput.h"
#include "tests/dungeon/battle/BattleWorld.h"
#include "tools/common/HeadlessDevice.h"

namespace {

constexpr double kPlayerHp = 80;

class EnemyPursuitTest : public BattleWorld {
protected:
    // The field's update runs the effects, which need a device.
    void SetUp() override { ASSERT_TRUE(MakeHeadlessDevice(64, 48, true)); }
    void TearDown() override { ReleaseHeadlessDevice(); }

    // Frames with the keys held until the player has played the turns.
    int PlayTurns(std::initializer_list<uint8_t> keys, int wanted)
    {
        ReleaseAll();
        for (uint8_t key : keys)
            Hold(key);
        int turns = 0;
        for (int frame = 0; frame < 2000 && turns < wanted; ++frame) {
            NextInputFrame();
            const bool playerPhase = scene->state == 4;
            UpdateBattleScene(1.0 / 60.0);
            if (playerPhase && scene->state != 4)
                ++turns;
        }
        return turns;
    }
    // Ctrl and Enter: the player waits.
    int WaitTurns(int wanted) { return PlayTurns({DIK_LCONTROL, DIK_RETURN}, wanted); }
};

// An enemy that walked up to the player fights it on the turns after, from
// whichever side it came: once a move was made, the next turn decides
// afresh instead of approaching again around the player.
TEST_F(EnemyPursuitTest, AnEnemyThatWalkedUpStrikesTheTurnsAfter)
{
    struct Case {
        const char* name;
        RoguePoint start;
    };
    const Case cases[] = {
        {"from the east", {5, 2}},
        {"from the west", {1, 2}},
        {"across a diagonal", {5, 4}},
    };
    AddSkill({.id = RACE_RACOONDOG});
    for (const Case& c : cases) {
        SetFloor(kWalledRoom);
        CBattleUnit* player = Fighter(RACE_KAEDE, 3, 2, kPlayerHp, 10, 0);
        CBattleUnit* enemy = Fighter(RACE_RACOONDOG, c.start.x, c.start.y, 1000, 10, 0);
        ASSERT_EQ(WaitTurns(6), 6) << c.name;
        EXPECT_LE(std::max(std::abs(enemy->cellX - player->cellX), std::abs(enemy->cellY - player->cellY)), 1)
            << c.name;
        // A turn to come up, then a blow of 10 each turn; the player gets
        // back 1 HP every second turn.
        EXPECT_LE(+player->status.param.values[kStatHp], kPlayerHp - 3 * 10 + 3) << c.name;
        DeleteAllUnits();
    }
}

// An enemy that struck chooses again on its next turn: when the player has
// stepped away it follows instead of striking the empty cell again.
TEST_F(EnemyPursuitTest, AnEnemyThatStruckFollowsThePlayerWhoStepsAway)
{
    AddSkill({.id = RACE_RACOONDOG});
    SetFloor(kWalledRoom);
    CBattleUnit* player = Fighter(RACE_KAEDE, 6, 2, kPlayerHp, 10, 0);
    CBattleUnit* enemy = Fighter(RACE_RACOONDOG, 7, 2, 1000, 10, 0);
    ASSERT_EQ(WaitTurns(1), 1);
    ASSERT_EQ(PlayTurns({DIK_LEFT}, 3), 3);
    ASSERT_EQ(player->cellX, 3) << "the player walked west";
    EXPECT_LT(+player->status.param.values[kStatHp], kPlayerHp) << "the enemy struck first";
    EXPECT_EQ(enemy->cellX, 4) << "and then followed";
    EXPECT_EQ(enemy->cellY, 2);
}

} // namespace
