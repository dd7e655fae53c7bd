/*
 * Places one enemy and the player on a small floor, lets DecideAction choose, and checks the
 * stored action along with, in most tests, the number of random draws it took. Rows of scenes go
 * through Expect, which clears the units, sets the floor, calls Meet and compares the decision;
 * the other tests call Meet themselves. Directions run clockwise in eighths from 0 for north, so 2
 * is east, 4 south and 6 west. The draw count is part of the behaviour, since one draw more or
 * less shifts the random numbers that follow.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/unit/EnemyThink.h"
#include "tests/dungeon/unit/UnitWorld.h"

namespace {

// Digits are room cells, + is a passage and # is wall. Positions are (column, row), so this room
// runs from (1, 1) to (6, 3).
const std::vector<std::string> kRoom = {
    "########",
    "#111111#",
    "#111111#",
    "#111111#",
    "########",
};

class EnemyThinkTest : public UnitWorld {
protected:
    // The player (race 10) and an enemy on the current map.
    CBattleUnit* Meet(int32_t race, int32_t movement, RoguePoint enemyAt, RoguePoint playerAt)
    {
        // The player is made and placed before the enemy. Units from an earlier call are not
        // removed here, so callers that repeat this in a loop run DeleteAllUnits first.
        g_PlayerUnit = Creature(RACE_KAEDE);
        g_PlayerUnit->SetCell(playerAt.x, playerAt.y);
        CBattleUnit* enemy = Creature(race, movement);
        enemy->SetCell(enemyAt.x, enemyAt.y);
        return enemy;
    }

    // Sets the scene up, lets the enemy decide and checks the decision.
    void Expect(const struct Scene& scene);

    static void Afflict(CBattleUnit* unit, int counter)
    {
        StatusChange change;
        change.counters[counter] = 3;
        unit->ApplyStatusChange(change);
    }
};

// A dir2 of -1 means there is no second step. The value holds the skill's number for a skill, the
// attacker's race for a blow, and 0 for the other kinds.
struct Decision {
    int32_t kind;
    int32_t dir;
    int32_t dir2;
    int32_t value;
    int draws; // of g_Random
};

// One enemy and the player on a floor (no rows: no map), and what the
// enemy must decide there.
struct Scene {
    const char* name;
    std::vector<std::string> map;
    int32_t race, movement;
    RoguePoint enemy, player;
    int afflict;  // a counter set on the enemy, 0 none
    bool carries; // the enemy holds a stolen item
    Decision expected;
};

void EnemyThinkTest::Expect(const Scene& c)
{
    // Units of the previous scene would otherwise still be there and could influence the choice.
    DeleteAllUnits();
    if (c.map.empty())
        g_CurrentMap = nullptr;
    else
        SetFloor(c.map);
    CBattleUnit* enemy = Meet(c.race, c.movement, c.enemy, c.player);
    if (c.afflict != 0)
        Afflict(enemy, c.afflict);
    if (c.carries)
        enemy->item.id = 5000;
    // The generator is copied after the set-up, so draws made while creating or afflicting units
    // are not counted against the decision.
    const CRandom before = g_Random;
    const BtAction decided = enemy->DecideAction();
    const BtAction& stored = enemy->storedAction;
    // DecideAction both returns the action and leaves it in the unit, and the two must agree.
    EXPECT_EQ(decided, stored) << c.name;
    EXPECT_EQ(stored.kind, c.expected.kind) << c.name;
    EXPECT_EQ(stored.dir, c.expected.dir) << c.name;
    EXPECT_EQ(stored.dir2, c.expected.dir2) << c.name;
    EXPECT_EQ(stored.value, c.expected.value) << c.name;
    EXPECT_EQ(stored.actor, enemy) << c.name;
    EXPECT_EQ(DrawsSince(before), c.expected.draws) << c.name;
}

TEST_F(EnemyThinkTest, EdgeCasesOfTheChoice)
{
    // The two fast scenes show when the second step is dropped. From (1, 2) towards (3, 2), one
    // step to (2, 2) already stands beside the player, so dir2 stays -1. Towards (5, 2), the first
    // step leaves 3 cells and the second 2, so both are taken.
    const Scene scenes[] = {
        {"asleep beside the player", kRoom, RACE_RACOONDOG, 1, {2, 2}, {3, 2}, kCounterSleep, false,
         {kActionLoseTurn, 0, -1, 0, 0}},
        {"paralysed beside the player", kRoom, RACE_RACOONDOG, 1, {2, 2}, {3, 2}, kCounterParalysis, false,
         {kActionLoseTurn, 0, -1, 0, 0}},
        {"a race that never acts", kRoom, RACE_RACOONDOG, 0, {2, 2}, {3, 2}, 0, false,
         {kActionLoseTurn, 0, -1, 0, 0}},
        {"an adjacent blow", kRoom, RACE_RACOONDOG, 1, {2, 2}, {3, 3}, 0, false,
         {kActionAttack, 3, -1, RACE_RACOONDOG, 0}},
        // The wall at (2, 1) shields the diagonal: the unit steps south beside
        // the player instead, whichever way the one deviation draw goes.
        {"melee behind a wall corner", {"#####", "#1#1#", "#111#", "#111#", "#####"}, RACE_RACOONDOG, 1, {1, 1},
         {2, 2}, 0, false, {kActionMove, 4, -1, 0, 1}},
        {"a fast unit stops beside the player", kRoom, RACE_RACOONDOG, 2, {1, 2}, {3, 2}, 0, false,
         {kActionMove, 2, -1, 0, 0}},
        {"a fast unit takes both steps", kRoom, RACE_RACOONDOG, 2, {1, 2}, {5, 2}, 0, false,
         {kActionMove, 2, 2, 0, 0}},
        // Fleeing west runs into the wall; of the deviations north and south
        // are open (one draw picks which is tried first), and either ends
        // beside the player on a room cell: the preta strikes instead.
        {"a preta gives up its flight", kRoom, RACE_PRETA, 1, {1, 2}, {2, 2}, 0, true,
         {kActionAttack, 2, -1, RACE_PRETA, 1}},
        {"a preta with a way out flees", kRoom, RACE_PRETA, 1, {3, 2}, {4, 2}, 0, true,
         {kActionMove, 6, -1, 0, 0}},
        {"trento at two cells", kRoom, RACE_TRENTO, 1, {1, 2}, {3, 2}, 0, false,
         {kActionSkill, 2, -1, 811, 0}},
        {"a confused mayu's fixed special", kRoom, RACE_MAYU, 1, {1, 2}, {4, 2}, kCounterConfusion, false,
         {kActionSkill, 2, -1, 854, 0}},
    };
    for (const Scene& scene : scenes)
        Expect(scene);
}

TEST_F(EnemyThinkTest, UnitsOffTheFieldWanderBlindly)
{
    g_CurrentMap = nullptr;
    CBattleUnit* enemy = Meet(RACE_RACOONDOG, 1, {2, 2}, {3, 2});
    // Drawing from a copy predicts the direction without moving g_Random, so the enemy's own draw
    // gives the same number.
    CRandom expected = g_Random;
    const int32_t dir = expected.NextInt() % 8;
    const CRandom before = g_Random;
    enemy->DecideAction();
    EXPECT_EQ(enemy->storedAction.kind, kActionMove);
    EXPECT_EQ(enemy->storedAction.dir, dir);
    EXPECT_EQ(DrawsSince(before), 1) << "one draw, whoever stands beside it";

    SetFloor(kRoom);
    enemy = Meet(RACE_RACOONDOG, 1, {2, 2}, {3, 2});
    ASSERT_EQ(m_map.TileAt(2, 2)->unit, enemy);
    // The tile still points to the enemy at this moment. The decision must clear that pointer and
    // must not strike, although the player stands next to it.
    enemy->placed = false; // lifted off the floor
    enemy->DecideAction();
    EXPECT_EQ(enemy->storedAction.kind, kActionMove) << "never an attack";
    EXPECT_EQ(m_map.TileAt(2, 2)->unit, nullptr) << "its cell is given up";
}

TEST_F(EnemyThinkTest, TheMioArmourCalmsEveryone)
{
    ITEMINFO mio{};
    mio.id = ARMOR_MIO;
    mio.type = ITEMTYPE_ARMOR;
    // The armour takes effect through two entries that share its id: the row in the item table and
    // the worn tool, whose flag marks it as equipped by race 10, the player's race.
    g_BtData.items = {mio};
    BtItem worn{};
    worn.id = ARMOR_MIO;
    worn.flags = kItemEquipped10;
    g_BtData.tools = {worn};
    g_BtData.player.race = RACE_KAEDE;
    SetFloor(kRoom);

    CBattleUnit* boss = Meet(RACE_TRENTO, 1, {1, 2}, {3, 2});
    boss->DecideAction();
    EXPECT_EQ(boss->storedAction.kind, kActionLoseTurn) << "a boss rests";
    // The generator runs on from turn to turn, so repeating the scene gives a spider's random
    // choices many chances to turn into an attack or a web.
    for (int turn = 0; turn < 20; ++turn) {
        DeleteAllUnits();
        CBattleUnit* enemy = Meet(RACE_SPIDER, 1, {2, 2}, {3, 2});
        enemy->DecideAction();
        EXPECT_TRUE(enemy->storedAction.kind == kActionMove || enemy->storedAction.kind == kActionPass)
            << "others only wander, turn " << turn;
    }
}

TEST_F(EnemyThinkTest, PuzzleStagesDrawNothing)
{
    g_BtData.stage = STAGE_EDIT;
    // Each row expects 0 draws, so a puzzle plays out the same way every time. In the deviation
    // scene the wanted direction is 2: the tries are 2 - 1 = 1 and 2 + 1 = 3, both blocked by the
    // corner, and then 2 - 2 = 0, which is north.
    const Scene scenes[] = {
        {"the spider's web without odds", kRoom, RACE_SPIDER, 1, {1, 2}, {3, 2}, 0, false,
         {kActionSkill, 2, -1, 111, 0}},
        {"the preta's grab", kRoom, RACE_PRETA, 1, {3, 2}, {4, 2}, 0, false, {kActionSkill, 2, -1, 141, 0}},
        {"the toad's song", kRoom, RACE_TOAD, 1, {3, 2}, {4, 2}, 0, false, {kActionSkill, 2, -1, 151, 0}},
        {"the adzuki's beans", kRoom, RACE_ADZUKI, 1, {2, 2}, {4, 2}, 0, false, {kActionSkill, 2, -1, 181, 0}},
        {"the nepenthes' vine", kRoom, RACE_NEPENTHES, 1, {2, 2}, {4, 2}, 0, false, {kActionSkill, 2, -1, 241, 0}},
        {"the satori reads at three", kRoom, RACE_SATORI, 1, {1, 2}, {4, 2}, 0, false, {kActionSkill, 2, -1, 271, 0}},
        {"the tengu needs no line", {"########", "#111111#", "#1#1111#", "#111111#", "########"}, RACE_TENGU, 1,
         {1, 2}, {4, 2}, 0, false, {kActionSkill, 2, -1, 211, 0}},
        // East is walled off and both diagonals cut its corner: the
        // deviations -1, +1, -2 leave north.
        {"deviations start with -1", {"########", "#111111#", "#1#1111#", "#111111#", "########"}, RACE_RACOONDOG,
         1, {1, 2}, {4, 2}, 0, false, {kActionMove, 0, -1, 0, 0}},
        // Far along a passage, out of the player's room: it stands still.
        {"idle units stand", {"########", "#+++111#", "########"}, RACE_RACOONDOG, 1, {1, 1}, {6, 1}, 0, false,
         {kActionPass, 0, -1, 0, 0}},
    };
    for (const Scene& scene : scenes)
        Expect(scene);
}

TEST_F(EnemyThinkTest, SpiderWebsOneTimeInEight)
{
    SetFloor(kRoom);
    int webs = 0;
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        DeleteAllUnits();
        // The seed goes into the last word of the generator's state, which gives 64 different
        // starting points that are the same on each run.
        g_Random = CRandom{123456789, 362436069, 521288629, seed};
        CBattleUnit* enemy = Meet(RACE_SPIDER, 1, {1, 2}, {3, 2});
        // The copy is taken after Meet, so draws made while creating the units do not matter. Its
        // first number, taken modulo 8, tells whether the web must come: 0 fires and 1 to 7 do
        // not.
        CRandom probe = g_Random;
        const bool fires = probe.NextInt() % 8 == 0;
        enemy->DecideAction();
        EXPECT_EQ(enemy->storedAction.kind == kActionSkill && enemy->storedAction.value == 111, fires) << seed;
        webs += fires ? 1 : 0;
    }
    // Both outcomes have to occur among the 64 seeds, or the comparison above would have covered
    // just one side of the choice.
    EXPECT_GT(webs, 0);
    EXPECT_LT(webs, 64);

    // A slowed player is not webbed again.
    for (int turn = 0; turn < 16; ++turn) {
        DeleteAllUnits();
        CBattleUnit* enemy = Meet(RACE_SPIDER, 1, {1, 2}, {3, 2});
        // The slow counter must be on the player before the enemy decides. At odds of one in eight
        // a single turn would prove little, so the scene is repeated 16 times.
        Afflict(g_PlayerUnit, kCounterSlow);
        enemy->DecideAction();
        EXPECT_NE(enemy->storedAction.kind, kActionSkill) << turn;
    }
}

} // namespace
