/*
 * Builds puzzle stages in memory and checks the floor, units and party data that BuildPuzzleStage
 * makes of them. A stage's cells carry numbers and its unit list names those numbers, so each test
 * varies the two together. Results are read back from the globals g_BtScene, g_UnitList and
 * g_BtData; for a refused stage the reason comes from EDIT_GetErrorString.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/puzzle/PuzzleScene.h"
#include "dungeon/puzzle/PuzzleStage.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/stage/StageFixture.h"

namespace {

using PuzzleSceneTest = StageFixture;

// A 4 x 3 room: cells 01 (the player), 02 (an enemy two cells east), 03 (an
// item) and 04 (a passage); the rest plain room cells.
PuzzleStage SmallStage()
{
    PuzzleStage stage;
    stage.title = "test";
    stage.comment = "two words";
    stage.width = 4;
    stage.height = 3;
    // Number -1 matches no entry in the unit list, so these cells stay empty. Number 0 would not
    // do: other tests here place units on it.
    stage.cells.assign(12, PuzzleCell{3, -1});
    // Cells run row by row, 4 to a row: index 4 is (0, 1), 6 is (2, 1), 9 is (1, 2) and 11 is (3,
    // 2).
    stage.cells[4].number = 1;
    stage.cells[6].number = 2;
    stage.cells[9].number = 3;
    stage.cells[11].number = 4;
    // Each entry starts with a cell number and an id. The last value of the item's entry comes
    // back as its count of 2, and the last entry turns its cell into a passage instead of placing
    // a unit.
    stage.units = {{1, RACE_KAEDE, 1}, {2, kEnemy, 1}, {3, kItem, 2}, {4, 2, 1}};
    stage.stomach = 40;
    stage.hp = 15;
    stage.items = {{kItem, 0x800, 3}};
    return stage;
}

TEST_F(PuzzleSceneTest, AStageBecomesTheSceneWithItsUnitsAndTheStartingStatus)
{
    g_BtData.stage = STAGE_EDIT;
    ASSERT_TRUE(BuildPuzzleStage(SmallStage())) << EDIT_GetErrorString();
    ASSERT_NE(g_BtScene, nullptr);
    EXPECT_EQ(g_BtScene->stage, STAGE_EDIT);
    RogueMap* map = GetBattleField()->map;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TileAt(3, 2)->kind, kTilePassage) << "cells numbered for a floor kind take it";
    ASSERT_NE(g_PlayerUnit, nullptr);
    EXPECT_EQ(g_PlayerUnit->cellX, 0);
    EXPECT_EQ(g_PlayerUnit->cellY, 1);
    EXPECT_EQ(g_CameraTargetUnit, g_PlayerUnit);
    // The fixture's race record holds 20 HP and a maximum fullness of 100, so 15 and 40 can only
    // have come from the stage.
    const double fullness = g_PlayerUnit->status.param.values[kStatFullness];
    const double hp = g_PlayerUnit->status.param.values[kStatHp];
    EXPECT_EQ(fullness, 40.0);
    EXPECT_EQ(hp, 15.0);
    EXPECT_EQ(g_BtData.maxSpirit, 10);
    EXPECT_EQ(g_BtData.editMapComment, "two words");
    const CBattleUnit* enemy = map->TileAt(2, 1)->unit;
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->Id(), kEnemy);
    const CBattleUnit* item = map->TileAt(1, 2)->object;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->item.count, 2);
    ASSERT_EQ(g_BtData.tools.size(), 1u);
    EXPECT_FALSE(g_BtData.tools[0].IsUnidentified());
}

TEST_F(PuzzleSceneTest, AStageWithoutOneOrWithTwoPlayersLeavesNoScene)
{
    const struct {
        const char* what;
        int32_t firstUnit;
        int32_t secondUnit;
    } kCases[] = {{"two players", RACE_KAEDE, RACE_KAEDE}, {"no player", kEnemy, kEnemy}};
    for (const auto& c : kCases) {
        PuzzleStage stage = SmallStage();
        // Only the unit list differs from a stage that builds, so the number of players alone
        // decides the refusal.
        stage.units = {{1, c.firstUnit, 1}, {2, c.secondUnit, 1}};
        EXPECT_FALSE(BuildPuzzleStage(stage)) << c.what;
        EXPECT_EQ(g_BtScene, nullptr) << c.what;
        EXPECT_TRUE(g_UnitList.empty()) << c.what;
        EXPECT_STRNE(EDIT_GetErrorString(), "") << c.what;
    }
}

TEST_F(PuzzleSceneTest, UnitsBeyondWhatTheFloorHoldsAreDroppedAfterOneFullFloorLine)
{
    // Three room cells, the player on the middle one; five enemies, items
    // and traps asked for on each of the other two.
    PuzzleStage stage = SmallStage();
    stage.width = 3;
    stage.height = 1;
    // Number 0 is an ordinary number here: the entries added below with 0 apply to both outer
    // cells, which makes 10 enemies, 10 items and 10 traps in all.
    stage.cells.assign(3, PuzzleCell{3, 0});
    stage.cells[1].number = 1;
    stage.units = {{1, RACE_KAEDE, 1}};
    for (int i = 0; i < 5; ++i)
        for (int32_t id : {kEnemy, kItem, static_cast<int32_t>(TRAP_RANDOM_WARP)})
            stage.units.push_back({0, id, 1});
    g_BtData.stage = STAGE_EDIT;
    ASSERT_TRUE(BuildPuzzleStage(stage)) << EDIT_GetErrorString();

    EXPECT_EQ(Count(&CBattleUnit::IsEnemy), 2) << "one creature a cell";
    // The middle cell asks for no object, yet all three cells end with one: a unit whose own cell
    // is taken moves to another free tile.
    EXPECT_EQ(Count(&CBattleUnit::IsItem) + Count(&CBattleUnit::IsTrap), 3) << "one object a cell";
    RogueMap* map = GetBattleField()->map;
    for (int32_t x = 0; x < 3; ++x) {
        EXPECT_NE(map->TileAt(x, 0)->unit, nullptr) << x;
        EXPECT_NE(map->TileAt(x, 0)->object, nullptr) << x;
    }
    const std::string text = log.Text();
    size_t fullLines = 0;
    // Of 30 units asked for, 2 enemies and 3 objects fit. The other 25 must share two log lines
    // instead of writing one each.
    for (size_t at = text.find("no free tile"); at != std::string::npos; at = text.find("no free tile", at + 1))
        ++fullLines;
    EXPECT_EQ(fullLines, 2u) << "the floor was searched in vain once for creatures and once for objects";
}

// A floor is at most 257 tiles a side, as the generator's largest room: a
// larger stage is refused with the reason and the limit logged and given to
// the player, the largest one builds.
TEST_F(PuzzleSceneTest, AStagePastTheLargestFloorIsRefused)
{
    // 258 is one past the limit and is tried on each side alone, so both sides must be checked,
    // not just the area.
    const struct {
        int32_t width, height;
        bool built;
    } cases[] = {{1000, 1000, false}, {258, 2, false}, {2, 258, false}, {kMaxFloorSide, kMaxFloorSide, true}};
    for (const auto& c : cases) {
        PuzzleStage stage = SmallStage();
        stage.width = c.width;
        stage.height = c.height;
        stage.cells.assign(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), PuzzleCell{3, -1});
        // The player needs a numbered cell. Numbers 2 to 4 of the unit list have no cell here, and
        // that does not stop the largest stage from building.
        stage.cells[0].number = 1;
        const LogCapture capture;
        EXPECT_EQ(BuildPuzzleStage(stage), c.built) << c.width << " x " << c.height;
        EXPECT_EQ(g_BtScene != nullptr, c.built) << c.width << " x " << c.height;
        if (!c.built) {
            EXPECT_STREQ(EDIT_GetErrorString(), "マップが大きすぎます。縦横とも257マスまでです。");
            EXPECT_TRUE(capture.Contains("a floor is at most 257 x 257 tiles")) << capture.Text();
        }
        // Drops the scene of a stage that was built, so that the next case cannot find it.
        BTL_ReleaseStage();
    }
}

// However many units a stage asks for on its numbered cells, it places at
// most 4096 besides the player, and says so.
TEST_F(PuzzleSceneTest, AStagePlacesAtMostFourThousandUnits)
{
    PuzzleStage stage = SmallStage();
    stage.width = 100;
    stage.height = 100;
    // All cells but the player's ask for an enemy and an item, 2 x 9999 = 19998 units, far past
    // the cap.
    stage.cells.assign(10000, PuzzleCell{3, 0});
    stage.cells[5000].number = 1;
    stage.units = {{0, kEnemy, 1}, {0, kItem, 1}, {1, RACE_KAEDE, 1}};
    g_BtData.stage = STAGE_EDIT;
    ASSERT_TRUE(BuildPuzzleStage(stage)) << EDIT_GetErrorString();
    ASSERT_NE(g_PlayerUnit, nullptr) << "the player listed after the cap is still placed";
    EXPECT_EQ(g_UnitList.size(), 4097u);
    // The whole cap goes to enemies because the first list entry is placed on all its cells before
    // the item entry gets a turn.
    EXPECT_EQ(Count(&CBattleUnit::IsEnemy), 4096);
    EXPECT_TRUE(log.Contains("at most 4096 units besides the player")) << log.Text();
}

} // namespace
