#include <gtest/gtest.h>

#include <algorithm>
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

    // Frames with Ctrl and Enter held (the player waits) until the player
    // has waited the turns.
    int WaitTurns(int wanted)
    {
        Hold(DIK_LCONTROL);
        Hold(DIK_RETURN);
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
};

// An enemy that walked up to the player fights it on the turns after, from
// whichever side it came: a move it made is not the choice it keeps.
// Disabled: the sequencer never clears an enemy's stored action once it has
// been carried out, so a unit that moved keeps approaching (circling the
// player) and one that struck repeats the strike; enable once that is done.
TEST_F(EnemyPursuitTest, DISABLED_AnEnemyThatWalkedUpStrikesTheTurnsAfter)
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

} // namespace
