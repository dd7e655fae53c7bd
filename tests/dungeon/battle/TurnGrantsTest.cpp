/*
 * Checks when a creature gets its turn and what a status tick queues for it. The grant tests read
 * the turn flag after granting and clear it themselves, since no action uses it up here. The tick
 * tests read the queued outcome, which holds changes to HP and counters rather than new values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dungeon/battle/TurnGrants.h"
#include "dungeon/battle/TurnLoop.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

class TurnGrantsTest : public BattleWorld {};

// The turns 1..24 in which the creature is granted a turn; each grant is
// used up at once, as an action would.
std::vector<int32_t> GrantedTurns(CBattleUnit& unit)
{
    std::vector<int32_t> turns;
    for (int32_t turn = 1; turn <= 24; ++turn) {
        GrantTurnsOf(turn);
        if (HasTurn(unit))
            turns.push_back(turn);
        // Without this a flag left from an earlier turn would count as a grant in each later one.
        SetHasTurn(unit, false);
    }
    return turns;
}

TEST_F(TurnGrantsTest, IntervalsFollowSpeedHasteSlowAndOffset)
{
    struct Case {
        const char* name;
        int32_t divisor, multiplier;
        bool haste, slow;
        uint8_t offset;
        std::vector<int32_t> turns;
    };
    // The base interval is 6, divided by the divisor and times the multiplier. Slow adds one to
    // the multiplier: 6 * (1 + 1) = 12, and for the slow race 6 * (2 + 1) = 18, not 24. The offset
    // brings turns forward: with offset 2, turn 4 is granted because 4 + 2 = 6.
    const Case cases[] = {
        {"normal", 1, 1, false, false, 0, {6, 12, 18, 24}},
        {"hasted", 1, 1, true, false, 0, {3, 6, 9, 12, 15, 18, 21, 24}},
        {"slowed", 1, 1, false, true, 0, {12, 24}},
        {"offset 2", 1, 1, false, false, 2, {4, 10, 16, 22}},
        {"hasted, offset 1", 1, 1, true, false, 1, {2, 5, 8, 11, 14, 17, 20, 23}},
        {"fast race", 2, 1, false, false, 0, {3, 6, 9, 12, 15, 18, 21, 24}},
        {"slow race, slowed", 1, 2, false, true, 0, {18}},
        // 6 / 7 would be 0: such a race still acts every turn.
        {"divisor above six", 7, 1, false, false, 0, std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                                          14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
    };
    for (const Case& c : cases) {
        CBattleUnit* unit = Put(110, 1, 1);
        // A copy, so the row the unit pointed to keeps its values. The unit points into this local
        // from here on and must be deleted before the iteration ends.
        RACEINFO race = *unit->raceInfo;
        race.values[1] = c.divisor;
        race.values[2] = c.multiplier;
        unit->raceInfo = &race;
        // Granting does not count these down: the hasted row still expects every third turn up to
        // 24.
        unit->SetCounter(kCounterHaste, c.haste ? 3 : 0);
        unit->SetCounter(kCounterSlow, c.slow ? 3 : 0);
        SetTurnByte(unit->status, kTurnOffset, c.offset);
        EXPECT_EQ(GrantedTurns(*unit), c.turns) << c.name;
        delete unit;
    }
}

TEST_F(TurnGrantsTest, SkipCounterSwallowsGrantedTurns)
{
    CBattleUnit* unit = Put(110, 1, 1);
    SetTurnByte(unit->status, kTurnSkip, 2);
    // The counter goes 2, 1, 0 over the first two grants, so the third is the first to give a
    // turn.
    const bool expected[] = {false, false, true, true};
    for (bool granted : expected) {
        GrantTurn(unit);
        EXPECT_EQ(HasTurn(*unit), granted);
        SetHasTurn(*unit, false);
    }
    EXPECT_EQ(GetTurnByte(unit->status, kTurnSkip), 0);

    unit->dead = true;
    GrantTurn(unit);
    EXPECT_FALSE(HasTurn(*unit));
    // Passes simply by returning: a null unit is accepted.
    GrantTurn(nullptr);
}

TEST_F(TurnGrantsTest, StatusTickCountsDownAndPoisons)
{
    struct Case {
        const char* name;
        int32_t race;
        double maxHp;
        bool healsByPoison;
        int32_t stage;
        double hpChange;
        int32_t poisonChange;
    };
    // Damage is a share of maximum HP, cut to a whole number but never below 1: 20 % of 12 is 2.4,
    // so 2; 2 % of 20 is 0.4, so 1.
    const Case cases[] = {
        {"warrior 1 %", RACE_WARRIOR, 1000, false, STAGE_FOREST, -10, -1},
        {"party race 2 %", RACE_KAEDE, 1000, false, STAGE_FOREST, -20, -1},
        {"boss 2 %", 810, 1000, false, STAGE_FOREST, -20, -1},
        {"enemy 20 %", 110, 1000, false, STAGE_FOREST, -200, -1},
        {"truncated", 110, 12, false, STAGE_FOREST, -2, -1},
        {"at least 1", RACE_KAEDE, 20, false, STAGE_FOREST, -1, -1},
        {"healed by poison", 110, 1000, true, STAGE_FOREST, 200, -1},
        {"party poison stays on PACK2B", RACE_KAEDE, 1000, false, STAGE_PACK2B, -20, 0},
        {"enemy poison wears off on PACK2B", 110, 1000, false, STAGE_PACK2B, -200, -1},
    };
    for (const Case& c : cases) {
        g_BtData.stage = c.stage;
        CBattleUnit* unit = Put(c.race, 1, 1);
        RACEINFO race = *unit->raceInfo;
        race.values[3] = c.healsByPoison ? 0x10 : 0;
        unit->raceInfo = &race;
        unit->status.param.values[kStatMaxHp] = c.maxHp;
        unit->SetCounter(kCounterPoison, 4);
        unit->SetCounter(kCounterSleep, 2);
        unit->SetCounter(kCounterMindReading, 1);
        // Emptied so that the single outcome expected below is this unit's tick.
        scene->outcomes.clear();
        EXPECT_TRUE(QueueStatusTick(unit)) << c.name;
        ASSERT_EQ(scene->outcomes.size(), 1u) << c.name;
        const BtOutcome& tick = scene->outcomes.front();
        EXPECT_EQ(tick.Target(), unit) << c.name;
        EXPECT_TRUE(tick.ready) << c.name;
        EXPECT_EQ(tick.hpChange, c.hpChange) << c.name;
        // Counter ids start at 1 and the array at 0, hence the - 1.
        EXPECT_EQ(tick.counters[kCounterPoison - 1], c.poisonChange) << c.name;
        EXPECT_EQ(tick.counters[kCounterSleep - 1], -1) << c.name;
        // Mind reading was set to 1 yet stays untouched by the tick, while haste was never set and
        // must not drop below zero.
        EXPECT_EQ(tick.counters[kCounterMindReading - 1], 0) << c.name;
        EXPECT_EQ(tick.counters[kCounterHaste - 1], 0) << c.name;
        delete unit;
    }

    CBattleUnit* well = Put(110, 1, 1);
    scene->outcomes.clear();
    // Mind reading alone is no reason for a tick, so nothing is queued.
    well->SetCounter(kCounterMindReading, 1);
    EXPECT_FALSE(QueueStatusTick(well));
    EXPECT_TRUE(scene->outcomes.empty());
}

} // namespace
