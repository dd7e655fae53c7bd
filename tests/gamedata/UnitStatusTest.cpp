/*
 * Checks how a unit's values follow from its race, level, equipment, difficulty and stage, how exp
 * turns into levels, and when skills may be used. The fixture supplies the tables, and the
 * expected numbers are worked out from them. Difficulty, stage and floor are shared state that the
 * calculation reads, so a test sets them before it calls CalcUnitStatus. The later tests feed in
 * limits of int32 and odd factors to pin down where results are clamped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gamedata/PartyFunctions.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tests/gamedata/PartyFixture.h"

namespace {

using UnitStatusTest = PartyFixture;

// Value-initialised, so level, exp and equipment start at zero and just the race decides the
// result.
BtStatus Unit(int32_t race)
{
    BtStatus status{};
    status.race = race;
    return status;
}

TEST_F(UnitStatusTest, LevelOneGivesTheBases)
{
    BtStatus player = Unit(kPlayerRace);
    EXPECT_EQ(player.CalcUnitStatus(1, false, true), 1);
    EXPECT_EQ(Stat(player, kStatMaxHp), 50);
    EXPECT_EQ(Stat(player, kStatAttack), 10);
    EXPECT_EQ(Stat(player, kStatDefence), 8);
    EXPECT_EQ(Stat(player, kStatThird), 3);
    // The first two steps are 0 and 10.
    EXPECT_EQ(Stat(player, kStatNextExp), 10) << "the sum of the first two steps";

    BtStatus enemy = Unit(kEnemyRace);
    enemy.CalcUnitStatus(1, false, true);
    EXPECT_EQ(Stat(enemy, kStatMaxHp), 20);
    EXPECT_EQ(Stat(enemy, kStatAttack), 6);
    EXPECT_EQ(Stat(enemy, kStatDefence), 4);
    EXPECT_EQ(Stat(enemy, kStatMaxFullness), 50);
    EXPECT_EQ(Stat(enemy, kStatExp), 2) << "ceil(1 + 1 x 10 x 0.005)";

    // A race that is not in the tables gives 0, and the level stays 0 although 5 was asked for.
    BtStatus nobody = Unit(4242);
    EXPECT_EQ(nobody.CalcUnitStatus(5, false, true), 0);
    EXPECT_EQ(nobody.level, 0);
}

// Base attack of the fixture's enemy at an effective level e.
double EnemyAttackAt(int e)
{
    // g counts the levels above the first. For e = 3 it is 2, giving 4 x 6 / 150 x 0.1 + 6 + 2 =
    // 8.016.
    const double g = e - 1;
    return g * g * 6 / 150 * 0.1 + 6 + g * 1;
}

TEST_F(UnitStatusTest, DifficultyAndFestivalsRaiseEnemies)
{
    struct Case {
        const char* name;
        int difficulty;
        int32_t stage;
        int32_t floor;
        int effectiveLevel;
    };
    // The unit is always asked for at level 3. With difficulty 1 the expected levels fit 3 + 2 +
    // floor / 10 in whole numbers: floor 3 gives 5, floor 10 gives 6 and floor 23 gives 7. The
    // festival raises by 2 whatever the floor's tens would add.
    const Case cases[] = {
        {"Difficulty 1 on floor 10", 1, STAGE_FOREST, 10, 6},
        {"Difficulty 1 on floor 3", 1, STAGE_FOREST, 3, 5},
        {"Difficulty 1 on floor 23", 1, STAGE_FOREST, 23, 7},
        {"the festival ignores the difficulty", 1, STAGE_FESTIVAL, 10, 5},
        {"plain", 0, STAGE_FOREST, 10, 3},
    };
    for (const Case& c : cases) {
        SetVar("Difficulty", c.difficulty);
        g_BtData.stage = c.stage;
        g_BtData.floor = c.floor;
        BtStatus enemy = Unit(kEnemyRace);
        enemy.CalcUnitStatus(3, false, true);
        EXPECT_DOUBLE_EQ(Stat(enemy, kStatAttack), EnemyAttackAt(c.effectiveLevel)) << c.name;
    }
    g_BtData.stage = STAGE_EDIT;
    BtStatus enemy = Unit(kEnemyRace);
    enemy.CalcUnitStatus(3, false, true);
    EXPECT_EQ(Stat(enemy, kStatExp), 0) << "puzzle stages give no exp";
}

TEST_F(UnitStatusTest, RareCriticalArmourAddsFiveToItsRefine)
{
    BtItem armour = Item(kArmour, 1, kItemEquipped10 | kItemRareCritical);
    armour.refine = 3;
    g_BtData.tools = {armour};
    g_BtData.RecalcPlayerStatus(kPlayerRace);
    // Base 8, the armour's own 4, and a refine of 3 + 5 = 8.
    EXPECT_EQ(Stat(g_BtData.player, kStatDefence), 8 + 4 + 8);
    EXPECT_EQ(g_BtData.player.equipFlags & kItemRareCritical, kItemRareCritical);
    EXPECT_EQ(Stat(g_BtData.player, kStatBaseDefence), 8) << "the base stays without equipment";
}

TEST_F(UnitStatusTest, ExpRewardsOfExtremeRaceFactorsStopAtTheInt32Limits)
{
    struct Case {
        const char* name;
        double factor;
        double expected;
    };
    // With factor 10 the reward is ceil(3 + 3 x 10 x 0.005) = ceil(3.15) = 4. The other factors
    // leave the int32 range or are not numbers, so the result has to be limited before it becomes
    // an integer.
    const Case cases[] = {
        {"a factor of 1e300", 1e300, INT32_MAX},
        {"a factor of -1e300", -1e300, INT32_MIN},
        {"an infinite factor", INFINITY, INT32_MAX},
        {"a factor that is no number", NAN, 0},
        {"the fixture's factor", 10, 4},
    };
    for (const Case& c : cases) {
        // races[1] is the enemy's race in the fixture, and its value 0 serves as the exp factor.
        g_BtData.races[1].param.values[0] = c.factor;
        BtStatus enemy = Unit(kEnemyRace);
        enemy.CalcUnitStatus(3, false, true); // the table's exp at level 3 is 3
        EXPECT_EQ(Stat(enemy, kStatNextExp), c.expected) << c.name;
    }
}

TEST_F(UnitStatusTest, LevelsAtTheInt32LimitsAreGrownWithoutOverflow)
{
    struct Case {
        const char* name;
        int32_t race;
        int32_t stage;
        int difficulty;
        int32_t level;
    };
    // Difficulty and festivals add to the level and the growth formula subtracts 1, so int32
    // arithmetic would overflow at both ends.
    const Case cases[] = {
        {"the highest player level", kPlayerRace, STAGE_FOREST, 0, INT32_MAX},
        {"a harder enemy at the top", kEnemyRace, STAGE_FOREST, 1, INT32_MAX},
        {"a festival enemy at the top", kEnemyRace, STAGE_FESTIVAL, 0, INT32_MAX},
        {"a festival enemy at the bottom", kEnemyRace, STAGE_FESTIVAL, 0, INT32_MIN},
    };
    for (const Case& c : cases) {
        SetVar("Difficulty", c.difficulty);
        g_BtData.stage = c.stage;
        BtStatus unit = Unit(c.race);
        // The return value is the level asked for, not the raised level used for growth.
        EXPECT_EQ(unit.CalcUnitStatus(c.level, false, true), c.level) << c.name;
        EXPECT_TRUE(std::isfinite(Stat(unit, kStatMaxHp))) << c.name;
        EXPECT_TRUE(std::isfinite(Stat(unit, kStatAttack))) << c.name;
    }
    g_BtData.player.level = INT32_MAX;
    g_BtData.ResetStatus(false);
    EXPECT_EQ(Stat(g_BtData.player, kStatNextExp), -1) << "no exp table reaches that level";
}

TEST_F(UnitStatusTest, RefinesFromASaveAtTheInt32LimitsAddToTheWearersValues)
{
    struct Case {
        int32_t refine;
        double defence;
    };
    // Written as doubles because the sums do not fit int32: 8 + 4 + 2147483647 + 5 = 2147483664.
    // The 5 comes from the rare critical flag.
    const Case cases[] = {{INT32_MAX, 8 + 4 + 2147483647.0 + 5}, {INT32_MIN, 8 + 4 - 2147483648.0 + 5}};
    for (const Case& c : cases) {
        BtItem armour = Item(kArmour, 1, kItemEquipped10 | kItemRareCritical);
        armour.refine = c.refine;
        g_BtData.tools = {armour};
        g_BtData.RecalcPlayerStatus(kPlayerRace);
        EXPECT_EQ(Stat(g_BtData.player, kStatDefence), c.defence) << c.refine;
    }
}

TEST_F(UnitStatusTest, ExpTablesAreReadInsideTheirBounds)
{
    // Levels outside the table are pulled to its nearest end: 150 reads the last entry, 99, and -4
    // reads the first, 0.
    EXPECT_EQ(g_BtData.GetEnemyExp(150), 99);
    EXPECT_EQ(g_BtData.GetEnemyExp(-4), 0);
    g_BtData.enemyExp.resize(10);
    EXPECT_EQ(g_BtData.GetEnemyExp(50), 9) << "a short table gives its last entry";
    // Sums the entries before the given level, here 0 to 2. A level the table does not reach gives
    // -1 instead of a partial sum.
    EXPECT_EQ(g_BtData.SumNextExp(3), 0 + 10 + 20);
    EXPECT_EQ(g_BtData.SumNextExp(100), -1);
    // Difficulty 2 freezes the exp table, so even a level within it gives -1.
    SetVar("Difficulty", 2);
    EXPECT_EQ(g_BtData.SumNextExp(3), -1);
}

TEST_F(UnitStatusTest, ALevelFromExpSkipsFrozenSumsAndNeverLeavesOneToNinetyNine)
{
    struct Case {
        const char* name;
        int difficulty;
        double exp;
        int32_t level;
        int32_t expected;
    };
    // Level 4 needs 0 + 10 + 20 + 30 = 60, which 65 meets without reaching the next sum. With
    // frozen exp both the exp and the sum are -1, so a plain "exp >= sum" would hold and raise the
    // level; those sums have to be skipped.
    const Case cases[] = {
        {"exp 65 reaches level 4 (sum 60)", 0, 65, 1, 4},
        {"frozen exp keeps the level", 2, -1, 7, 7},
        {"no level below 1", 2, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SetVar("Difficulty", c.difficulty);
        BtStatus player = Unit(kPlayerRace);
        player.level = c.level;
        player.param.values[kStatExp] = c.exp;
        // Level -1 with the second argument true asks for the level to be worked out from the
        // stored exp, starting from the stored level.
        EXPECT_EQ(player.CalcUnitStatus(-1, true, true), c.expected) << c.name;
    }
}

TEST_F(UnitStatusTest, SkillsNeedTheirLevelHpAndSpirit)
{
    struct Case {
        const char* name;
        int32_t slot;
        double hp;
        double spirit;
        bool usable;
    };
    // Slots: 31 (full HP only), 24 (any spirit above 0), 11 (spirit 2).
    const Case cases[] = {
        {"31 at full HP", 0, 50, 0, true},       {"31 below full HP", 0, 49, 10, false},
        {"24 with 1 spirit", 1, 10, 1, true},    {"24 with 0 spirit", 1, 10, 0, false},
        {"11 with 1 spirit", 2, 10, 1, false},   {"11 with 2 spirits", 2, 10, 2, true},
        {"an empty slot", 3, 50, 10, false},
    };
    for (const Case& c : cases) {
        // A reference, so the changes reach the shared player; the last case leaves it with 50 HP
        // and 10 spirit.
        BtStatus& player = g_BtData.player;
        player.param.values[kStatHp] = c.hp;
        player.param.values[kStatSpirit] = c.spirit;
        EXPECT_EQ(player.CanUseSkill(c.slot), c.usable) << c.name;
    }
    EXPECT_EQ(g_BtData.player.GetSkillCount(), 3);
    // Slot 1 now needs level 5, which the player has not reached. Slot 2 is still within reach but
    // is no longer counted, as it comes after the gap. HP and spirit would be enough for slot 1,
    // so the refusal below is due to the level alone.
    g_BtData.races[0].skills[1].level = 5;
    EXPECT_EQ(g_BtData.player.GetSkillCount(), 1) << "counting stops at the first slot not reached";
    EXPECT_FALSE(g_BtData.player.CanUseSkill(1));
}

TEST_F(UnitStatusTest, LevelChangesFollowThePlayerUnit)
{
    // The dungeon holds its own copy of the player, which level changes must update as well.
    dungeon.playerUnit = g_BtData.player;
    g_BtData.SetPlayerLevel(5);
    EXPECT_EQ(BTL_GetPlayerLevel(), 5);
    EXPECT_EQ(g_BtData.highestLevel, 5);
    EXPECT_EQ(dungeon.playerUnit->level, 5);
    // Attack grows by 2 for each level above the first: 10 + 4 x 2 = 18.
    EXPECT_EQ(Stat(*dungeon.playerUnit, kStatAttack), 10 + 4 * 2);

    g_BtData.stage = STAGE_PACK1B;
    // Takes level 5 back to 1, and the dungeon's copy has to follow without being assigned again.
    BTL_ResetStatus(true);
    EXPECT_EQ(BTL_GetPlayerLevel(), 1);
    EXPECT_EQ(Stat(g_BtData.player, kStatSpirit), 0);
    EXPECT_EQ(dungeon.playerUnit->level, 1);
}

} // namespace
