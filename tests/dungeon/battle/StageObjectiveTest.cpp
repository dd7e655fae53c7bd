// When a fall wins the stage, and what the last enemy of a rescue leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/dungeon/battle/BattleWorld.h"

namespace {

class StageObjective : public BattleWorld {
protected:
    StageObjective() { SetUpPlayerRoom(); }
};

TEST_F(StageObjective, AFallWinsWhenTheStageTypesGoalIsMet)
{
    // Inside this test the local struct hides the fixture's helper of the same name, which is why
    // the units are made with Creature.
    struct Fighter {
        int32_t id;
        bool dead;
    };
    struct Case {
        const char* name;
        int32_t stage;
        int32_t stageType;
        std::vector<Fighter> units; // the first is the one that falls
        int won;
        double wait;
        int32_t music;
    };
    // A win needs the stage type's own goal: no living boss on a boss floor, no living enemy in an
    // event. The stage STAGE_EDIT changes the rule for dungeon and house floors, which can be won
    // there as long as no exit (8620) is present.
    const Case cases[] = {
        {"the first of two bosses", STAGE_FOREST, STAGETYPE_BOSS, {{810, true}, {820, false}}, 0, 0.0, 0},
        {"the second boss, a long wait", STAGE_FOREST, STAGETYPE_BOSS, {{820, true}, {810, true}}, 1, 4.0, 0},
        {"a boss floor is not won by its followers", STAGE_FOREST, STAGETYPE_BOSS, {{110, true}, {810, false}}, 0, 0.0, 0},
        {"the last enemy of an event", STAGE_FOREST, STAGETYPE_EVENT, {{110, true}}, 1, 2.0, 0},
        {"an event with an enemy left", STAGE_FOREST, STAGETYPE_EVENT, {{110, true}, {130, false}}, 0, 0.0, 0},
        {"a house never ends, its music changes", STAGE_FOREST, STAGETYPE_HOUSE, {{110, true}}, 0, 0.0, 18},
        {"a dungeon floor is left by its exit", STAGE_FOREST, STAGETYPE_DUNGEON, {{110, true}}, 0, 0.0, 0},
        {"a puzzle floor without exit, its last enemy", STAGE_EDIT, STAGETYPE_DUNGEON, {{110, true}}, 1, 2.0, 0},
        {"a puzzle floor with an exit", STAGE_EDIT, STAGETYPE_DUNGEON, {{110, true}, {8620, false}}, 0, 0.0, 0},
        {"a puzzle house without exit", STAGE_EDIT, STAGETYPE_HOUSE, {{110, true}}, 1, 2.0, 18},
    };
    for (const Case& c : cases) {
        g_BtData.stage = c.stage;
        g_BtData.stageType = c.stageType;
        scene->waitTime = 0;
        scene->winRequested = false;
        // The script variables start from values a win would change, so a row without a win proves
        // they were left alone.
        SetVar("BtlResult", BTLRSL_LOSE);
        SetVar("BtlParam", 0);
        SetVar("MusicNo", 0);
        std::vector<CBattleUnit*> units;
        for (const Fighter& f : c.units) {
            // The whole cast is created before the check, because CheckObjective has to see who
            // else is still alive. The dead flag is set by hand, so no blow is dealt.
            CBattleUnit* unit = Creature(f.id);
            unit->dead = f.dead;
            units.push_back(unit);
        }
        EXPECT_EQ(scene->CheckObjective(units[0]), c.won) << c.name;
        EXPECT_EQ(scene->winRequested, c.won == 1) << c.name;
        EXPECT_EQ(GetVar("BtlResult"), c.won == 1 ? BTLRSL_WIN : BTLRSL_LOSE) << c.name;
        // A win reports the id of the unit that fell last: 820 in the row of the second boss,
        // although 810 lies dead as well.
        EXPECT_EQ(GetVar("BtlParam"), c.won == 1 ? c.units[0].id : 0) << c.name;
        EXPECT_EQ(scene->waitTime, c.wait) << c.name;
        EXPECT_EQ(GetVar("MusicNo"), c.music) << c.name;
        // Survivors of one row, such as 820 or the exit, would otherwise count in the next.
        for (CBattleUnit* unit : units)
            delete unit;
    }
}

} // namespace

namespace {

class RescueOrnament : public BattleWorld {
protected:
    RescueOrnament()
    {
        SetUpPlayerRoom();
        g_BtData.stageType = STAGETYPE_RESCUE;
        // The ornament needs both an item kind and a unit entry, since it is to lie on the floor
        // as a unit.
        g_BtData.items.push_back(ItemKind(4311, ITEMTYPE_ORNAMENT, 1));
        SetUnitInfo(4311, 2);
    }
    // The test raises this script variable, so it is set back to 0 for the tests that follow.
    ~RescueOrnament() override { SetVar("Difficulty", 0); }
};

TEST_F(RescueOrnament, TheLastEnemyOfARescueFloorMayLeaveItsOrnamentByTheFloorsChance)
{
    struct Case {
        const char* name;
        int32_t stage;
        int32_t floor;
        int32_t difficulty;
        int32_t chance; // in percent
    };
    // The chance depends on stage, floor and difficulty. Difficulty 1 adds a tenth here: 30
    // becomes 33 and 50 becomes 55.
    const Case cases[] = {
        {"a rescue floor", STAGE_FOREST, 40, 0, 30},
        {"a harder rescue floor", STAGE_FOREST, 40, 1, 33},
        {"a deep maze floor", STAGE_MAZE, 50, 0, 50},
        {"a deep and harder maze floor", STAGE_MAZE, 50, 1, 55},
    };
    for (const Case& c : cases) {
        g_BtData.stage = c.stage;
        g_BtData.floor = c.floor;
        SetVar("Difficulty", c.difficulty);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SeedRandom(seed);
            // Drawing from a copy foretells the roll without using it up. It holds as long as the
            // chance is the first number drawn after seeding, so neither placing the enemy nor
            // checking the goal may draw one before it. A remainder of 31, for example, leaves the
            // ornament at 33 percent but not at 30.
            CRandom ahead = g_Random;
            const bool drops = ahead.NextInt() % 100 < c.chance;
            CBattleUnit* fallen = Place(110, 1, 1);
            fallen->dead = true;
            EXPECT_EQ(scene->CheckObjective(fallen), 1) << c.name;
            // The ornament is looked for on the tile where the enemy fell.
            CBattleUnit* ornament = g_CurrentMap->TileAt(1, 1)->object;
            EXPECT_EQ(ornament != nullptr, drops) << c.name << ", seed " << seed;
            // Deleting a null pointer does nothing, so seeds without a drop need no test here.
            // Both units go before the next seed uses the same tile.
            delete ornament;
            delete fallen;
        }
    }
}

} // namespace
