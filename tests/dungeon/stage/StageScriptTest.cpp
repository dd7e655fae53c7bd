/*
 * Runs the script-facing FLD_, UNIT_ and BTL_ functions, and the cell searches they need, against
 * tiny hand-drawn rooms. Most tests start with LoadRoom, which puts a new scene, field and player
 * into the globals those functions read. They then add units and read the outcome back from the
 * unit list, the map tiles or the globals. The permutation test needs no stage, and the puzzle
 * comment test goes through BTL_LoadStage instead. Coordinates are (column, row) in the room
 * strings, so (1, 1) is the first cell inside the wall.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/CellSearch.h"
#include "dungeon/stage/FieldFunctions.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/stage/UnitFunctions.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/dungeon/stage/StageFixture.h"

namespace {

// A stage whose floor is one room of the given rows ('#' wall, '.' room),
// the player at (1, 1).
class StageScriptTest : public StageFixture {
protected:
    // The width comes from the first row, so pass at least one row and keep them equally long. The
    // scene has to exist before CreateField and the field before its map. LoadRoom overwrites
    // g_BtScene without releasing the old scene, so a test that calls it again must call
    // BTL_ReleaseStage in between. A failed ASSERT here ends this helper but not the test that
    // called it.
    void LoadRoom(const std::vector<std::string>& rows, int32_t stageType = STAGETYPE_DUNGEON)
    {
        g_BtData.stageType = stageType;
        g_BtScene = new CBtScene(g_BtData.stage);
        ASSERT_TRUE(g_BtScene->CreateField());
        ASSERT_TRUE(g_BtScene->battleField->CreateSingleRoomMap("map01", static_cast<int>(rows[0].size()),
                                                                 static_cast<int>(rows.size()), TilesFromRows(rows)));
        g_PlayerUnit = CreateBattleUnit(RACE_KAEDE);
        g_PlayerUnit->SetCell(1, 1);
        // With no camera target left over, a test sees what its own call chose.
        g_CameraTargetUnit = nullptr;
    }
};

TEST_F(StageScriptTest, TheCameraFollowsTheUnitOfAKey)
{
    LoadRoom({"#####", "#...#", "#...#", "#####"});
    CBattleUnit* enemy = CreateBattleUnit(kEnemy);
    enemy->SetCell(3, 2);
    // -1 and -2 both stand for the player, a unit's id stands for that unit, and 0 and 999 match
    // no unit here.
    const struct {
        int key;
        CBattleUnit* followed;
    } kCases[] = {{-1, g_PlayerUnit}, {0, nullptr}, {-2, g_PlayerUnit}, {kEnemy, enemy}, {999, nullptr}};
    for (const auto& c : kCases) {
        // The camera starts on the enemy for each key, so a nullptr afterwards shows that an
        // unmatched key clears the target instead of leaving the old one.
        g_CameraTargetUnit = enemy;
        FLD_SetCameraTarget(c.key);
        EXPECT_EQ(g_CameraTargetUnit, c.followed) << c.key;
    }
}

TEST_F(StageScriptTest, AnUnknownEasingCurveQueuesNothing)
{
    LoadRoom({"####", "#..#", "####"});
    CBattleField* field = GetBattleField();
    // Curve 22 is accepted further down, which makes 23 the first number past the end. The two
    // extremes would go wrong if the number were used as an index before its range is checked.
    for (const int easing : {-1, 23, INT32_MAX, INT32_MIN}) {
        FLD_SetCameraDis(50.0, 1.0, easing);
        FLD_SetFogColor(255, 0, 0, 1.0, easing);
        EXPECT_TRUE(field->tweens.empty()) << easing;
    }
    EXPECT_TRUE(log.Contains("FLD_SetCameraDis: no easing curve 23"));
    FLD_SetCameraDis(50.0, 1.0, 22);
    FLD_SetWait(0.5);
    // The refused calls left the list empty, so these two entries belong to the accepted distance
    // change and the wait.
    EXPECT_EQ(field->tweens.size(), 2u);
    EXPECT_TRUE(FLD_IsWait());
}

TEST_F(StageScriptTest, ItemsLieNearTheirCellOrAnywhereAndOnlyOnePerCell)
{
    LoadRoom({"######", "#....#", "#....#", "######"});
    UNIT_SetItem(kItem, 2, 1, 3);
    ASSERT_EQ(Count(&CBattleUnit::IsItem), 1);
    // New units are appended to the list, so the last one is what the call just made. The other
    // tests here rely on this as well.
    const CBattleUnit* first = Units().back();
    EXPECT_EQ(first->cellX, 2);
    EXPECT_EQ(first->cellY, 1);
    EXPECT_EQ(first->item.count, 3);
    EXPECT_FALSE(first->item.IsUnidentified());
    UNIT_SetItem(kItem, 2, 1, 1);
    const CBattleUnit* second = Units().back();
    // A cell is packed into one number as x * 10 + y, which is unique while y stays below 10: (2,
    // 1) becomes 21.
    EXPECT_NE(second->cellX * 10 + second->cellY, 21) << "the next free cell of the rings";
    EXPECT_LE(std::abs(second->cellX - 2), 1);

    // x -1: a random cell, wherever the y points.
    std::vector<int> cells;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SeededRandom seeded(seed);
        UNIT_SetItem(kItem, -1, 1, 1);
        cells.push_back(Units().back()->cellX * 10 + Units().back()->cellY);
        // The item is removed again so that each seed draws from the same free cells, and so that
        // the count after the loop is still the two items placed before it.
        delete Units().back();
    }
    // One seed landing on another cell than the first is enough. The test does not depend on which
    // cells the generator picks.
    EXPECT_NE(std::count(cells.begin(), cells.end(), cells[0]), static_cast<long>(cells.size()));

    UNIT_SetItem(4999, 1, 1, 1);
    EXPECT_EQ(Count(&CBattleUnit::IsItem), 2) << "an unknown id makes nothing";
}

TEST_F(StageScriptTest, MovingAUnitToItsOwnCellDoesNothing)
{
    LoadRoom({"#####", "#...#", "#...#", "#####"});
    // The generator is copied by value, so its state can be compared once the call is done.
    const CRandom before = g_Random;
    UNIT_SetPoint(-1, 1, 1);
    EXPECT_EQ(g_PlayerUnit->cellX, 1);
    EXPECT_EQ(g_PlayerUnit->cellY, 1);
    EXPECT_EQ(g_Random.w, before.w) << "no cell was drawn";
    UNIT_SetPoint(-1, 3, 2);
    EXPECT_EQ(g_PlayerUnit->cellX, 3);
    EXPECT_EQ(g_PlayerUnit->cellY, 2);
    // The tile left behind must drop its pointer to the unit, or the cell would go on counting as
    // taken.
    EXPECT_EQ(GetBattleField()->map->TileAt(1, 1)->unit, nullptr);
    UNIT_SetDir(-1, 6);
    EXPECT_EQ(g_PlayerUnit->GetDir(), 6);
}

TEST_F(StageScriptTest, AnEnemyToldOntoATakenCellOrAWallStandsOnTheNearestFreeOne)
{
    // The search tries the offset (0, 1) first and then (-1, 0). From the player's cell (1, 1)
    // that gives (1, 2) at once. From the wall (4, 1) the first try, (4, 2), is wall too, so the
    // enemy lands on (3, 1).
    const struct {
        const char* name;
        int32_t x, y;
        int32_t nearX, nearY; // the free cell it takes; -1: anywhere
    } kCases[] = {
        {"a free cell", 2, 2, 2, 2},
        {"the player's cell", 1, 1, 1, 2},
        {"a wall", 4, 1, 3, 1},
        {"off the floor", -5, 1, -1, -1},
    };
    for (const auto& c : kCases) {
        LoadRoom({"#####", "#...#", "#...#", "#####"});
        UNIT_SetEnemy(1, kEnemy, c.x, c.y, 4);
        ASSERT_EQ(Units().size(), 2u) << c.name;
        const CBattleUnit* enemy = Units().back();
        if (c.nearX >= 0) {
            EXPECT_EQ(enemy->cellX, c.nearX) << c.name;
            EXPECT_EQ(enemy->cellY, c.nearY) << c.name;
        }
        // A tile holds one unit pointer, so two units sharing a cell would fail here for one of
        // them. This also covers the case whose cell is not fixed.
        for (const CBattleUnit* unit : Units())
            EXPECT_EQ(GetBattleField()->map->TileAt(unit->cellX, unit->cellY)->unit, unit)
                << c.name << ": every creature stands on a cell of its own";
        BTL_ReleaseStage();
    }

    // This room has two cells: the player fills (1, 1) and the first enemy (2, 1), which leaves
    // nothing for the second enemy.
    LoadRoom({"####", "#..#", "####"});
    UNIT_SetEnemy(1, kEnemy, 2, 1, 4);
    UNIT_SetEnemy(1, kEnemy, 2, 1, 4);
    EXPECT_EQ(Units().size(), 2u) << "a full room takes no enemy, not even one without a cell";
}

TEST_F(StageScriptTest, ABossFloorsTrapSleepsHiddenUntilTheStageIsCleared)
{
    LoadRoom({"#####", "#...#", "#...#", "#####"}, STAGETYPE_BOSS);
    CBattleUnit* boss = CreateBattleUnit(kBossRace);
    boss->SetCell(3, 1);
    UNIT_SetTrap(TRAP_EXIT, 2, 2, 0);
    CBattleUnit* exit = Units().back();
    ASSERT_TRUE(exit->IsTrap());
    EXPECT_NE(exit->state.flags & kStateDormant, 0);
    EXPECT_EQ(exit->state.flags & kStateRevealed, 0);
    EXPECT_FALSE(exit->visible);

    // Clearing the stage kills the boss but not the player, and wakes the exit by taking its
    // dormant flag away.
    BTL_GameClear();
    EXPECT_TRUE(boss->dead);
    EXPECT_FALSE(g_PlayerUnit->dead);
    EXPECT_EQ(exit->state.flags & kStateDormant, 0);
}

TEST_F(StageScriptTest, TrapsOnOtherFloorsStartHiddenUnlessRevealed)
{
    LoadRoom({"#####", "#...#", "#####"});
    UNIT_SetTrap(TRAP_EXIT, 3, 1, 0);
    CBattleUnit* exit = Units().back();
    EXPECT_EQ(exit->state.flags & kStateDormant, 0);
    // Visibility is compared with the revealed flag rather than a fixed value, so the test holds
    // whether or not the trap starts out revealed.
    EXPECT_EQ(exit->visible, (exit->state.flags & kStateRevealed) != 0);
}

TEST_F(StageScriptTest, FreeCellsAreSearchedRingByRingAndNeverPastTheSearcher)
{
    LoadRoom({"######", "#....#", "#....#", "#....#", "######"});
    CBattleUnit* enemy = CreateBattleUnit(kEnemy);
    enemy->SetCell(2, 1);
    int32_t x = -1, y = -1;
    // The numbers first and last are an inclusive range of rings around (x, y), where ring 0 is
    // the cell itself. The player stands on (1, 1) and the enemy on (2, 1). Object mode ignores
    // creatures, which is why (2, 1) is free for an object but not for a creature.
    const struct {
        int32_t x, y;
        CellSearchMode mode;
        const CBattleUnit* unit;
        int32_t first, last;
        bool found;
        int32_t foundX, foundY;
    } kCases[] = {
        {3, 2, kCellForCreature, nullptr, 0, 3, true, 3, 2},        // free at once
        {2, 1, kCellForCreature, nullptr, 0, 0, false, 0, 0},       // ring 0 only, taken
        {2, 1, kCellForCreature, nullptr, 0, 1, true, 2, 2},        // the first ring starts at (0, 1)
        {2, 3, kCellForCreature, nullptr, 1, 1, true, 1, 3},        // (0, 1) is wall: (-1, 0) comes next
        {2, 1, kCellForCreature, enemy, 0, 3, false, 0, 0},         // the searcher's own cell ends it
        {2, 1, kCellForObject, enemy, 0, 0, true, 2, 1},            // no object lies there
        {0, 0, kCellForCreature, nullptr, 0, 0, false, 0, 0},       // a wall
        {-100, 7, kCellForCreature, nullptr, 0, 3, false, 0, 0},    // outside the map
        {INT32_MAX, INT32_MIN, kCellForObject, nullptr, 0, 3, false, 0, 0},
        {1, 1, kCellForCreature, nullptr, 3, 1, false, 0, 0},       // an empty range
    };
    for (const auto& c : kCases) {
        const bool found = FindFreeCell(&x, &y, c.x, c.y, c.mode, c.unit, c.first, c.last, false);
        EXPECT_EQ(found, c.found) << c.x << "," << c.y;
        // The coordinates are compared on success alone. After a failed search x and y may still
        // hold an earlier case's result.
        if (found && c.found) {
            EXPECT_EQ(x, c.foundX) << c.x << "," << c.y;
            EXPECT_EQ(y, c.foundY) << c.x << "," << c.y;
        }
    }
}

TEST_F(StageScriptTest, AThrowStopsAtTheFirstCreatureOrTheWall)
{
    LoadRoom({"#######", "#.....#", "#######"});
    CBattleUnit* enemy = CreateBattleUnit(kEnemy);
    enemy->SetCell(4, 1);
    // The throw goes east from (1, 1). The enemy on (4, 1) is 3 cells away, and the last open cell
    // before the wall is (5, 1), 4 cells away. A range of 2 runs out before either.
    const struct {
        int32_t range;
        bool passEnemies;
        bool hit;
        int32_t distance;
    } kCases[] = {{10, false, true, 3}, {2, false, false, 2}, {10, true, false, 4}, {0, false, false, 0}};
    for (const auto& c : kCases) {
        // Starting from -1 shows that the distance is written even when nothing is hit, including
        // 0 for a range of 0.
        int32_t distance = -1;
        EXPECT_EQ(FindThrowTarget(&distance, 1, 1, 2, c.range, c.passEnemies), c.hit) << c.range;
        EXPECT_EQ(distance, c.distance) << c.range;
    }
}

TEST(RandomPermutationTest, EveryValueOnceInADrawnOrder)
{
    SeededRandom seeded(8);
    // The old 42 must be gone afterwards: the call replaces the contents instead of appending to
    // them. A negative count likewise leaves the vector empty.
    std::vector<int32_t> order{42};
    RandomPermutation(order, 20);
    std::vector<int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
    RandomPermutation(order, -3);
    EXPECT_TRUE(order.empty());
}

TEST_F(StageScriptTest, APuzzleCommentIsLoggedWordByWordAsPlainText)
{
    // The comment has to be set before the stage loads, since loading writes the log. It splits at
    // the comma and space, and the %s must come through untouched, as it would not if the text
    // were used as a format string. The second piece is 34 + 2 + 40 = 76 bytes, so its last 8 are
    // dropped and do not start a third line.
    g_BtData.editMapComment = std::string("100%s, ") + std::string(34, 'a') + "\x82\xa0" + std::string(40, 'b');
    SeededRandom seeded(1);
    ASSERT_TRUE(BTL_LoadStage(STAGE_EDIT, 1, STAGETYPE_DUNGEON, 3, 3));
    const BattleLog* battleLog = GetBattleField()->log;
    ASSERT_NE(battleLog, nullptr);
    ASSERT_EQ(battleLog->lines.size(), 2u);
    EXPECT_EQ(battleLog->lines[0], "100%s");
    // 34 + 2 + 32 bytes: the cut falls after a whole character.
    EXPECT_EQ(battleLog->lines[1], std::string(34, 'a') + "\x82\xa0" + std::string(32, 'b'));
}

} // namespace
