/*
 * Checks how a stage is loaded, kept, released, saved and restored through the globals g_BtData,
 * g_BtScene, g_UnitList and g_PlayerUnit. BTL_LoadStage builds a floor when no scene exists and
 * otherwise keeps the present one, and the script variable Result tells the two apart as 0 and 1.
 * BTL_ReleaseStage therefore has to come between two loads that should give different floors.
 * SaveParty and LoadParty carry the scene, floor and units across such a release, and a refused
 * save must leave the running stage untouched. Seeding the generator before a load makes the floor
 * repeatable.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/SaveData.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/FieldFunctions.h"
#include "dungeon/stage/StageFunctions.h"
#include "dungeon/stage/UnitFunctions.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/DungeonServices.h"
#include "gamedata/PartyFunctions.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/dungeon/stage/StageFixture.h"

namespace {

using StageTest = StageFixture;

// What a floor is made of: every tile's kind and room.
std::vector<int32_t> TileLayout(const RogueMap& map)
{
    // The size goes in first, so that two maps with the same run of tiles but another shape, such
    // as 2 x 3 and 3 x 2, compare as different.
    std::vector<int32_t> layout{map.tileWidth, map.tileHeight};
    for (const RogueTile& tile : map.tiles) {
        layout.push_back(tile.kind);
        layout.push_back(tile.room);
    }
    return layout;
}

// Ids are listed in the order of the unit list, so comparing two results also catches a changed
// order or a duplicated unit.
std::vector<int32_t> UnitIds()
{
    std::vector<int32_t> ids;
    for (const CBtUnit* unit : g_UnitList)
        ids.push_back(unit->Id());
    return ids;
}

TEST(MapTierTest, MazeFloorsTakeATierByDifficultyAndOtherStagesAreTheirOwn)
{
    // The maze rows fit tiers of 6 floors at difficulty -1, 10 at 0 and 20 at 1 and 5, held
    // between 1 and 5. Floor 25 gives (25 - 1) / 6 + 1 = 5 at difficulty -1 but (25 - 1) / 10 + 1
    // = 3 at 0. The extreme floors check that the arithmetic neither wraps nor leaves that range.
    const struct {
        int32_t stage, floor, difficulty, tier;
    } kCases[] = {
        {STAGE_FOREST, 40, 0, STAGE_FOREST},
        {STAGE_PACK3B, 1, -1, STAGE_PACK3B},
        {STAGE_MAZE, 6, -1, 1},
        {STAGE_MAZE, 7, -1, 2},
        {STAGE_MAZE, 25, -1, 5},
        {STAGE_MAZE, 1, 0, 1},
        {STAGE_MAZE, 25, 0, 3},
        {STAGE_MAZE, 40, 0, 4},
        {STAGE_MAZE, 41, 0, 5},
        {STAGE_MAZE, 21, 1, 2},
        {STAGE_MAZE, 80, 1, 4},
        {STAGE_MAZE, 81, 5, 5},
        {STAGE_MAZE, INT32_MAX, 0, 5},
        {STAGE_MAZE, INT32_MIN, 0, 1},
    };
    for (const auto& c : kCases) {
        SetVar("MazeDiff", c.difficulty);
        EXPECT_EQ(GetMapTier(c.stage, c.floor), c.tier) << c.stage << " floor " << c.floor << " diff " << c.difficulty;
    }
    // The variable lives outside this test, so it is put back to 0 for those that follow.
    SetVar("MazeDiff", 0);
}

TEST_F(StageTest, MazeFloorsBorrowTheSceneryOfTheirTierAndAnEmptyTableNamesNothing)
{
    SetVar("MazeDiff", -1);
    // At difficulty -1 floor 25 belongs to tier 5, and the name is then looked up as if the tier
    // were the stage. A stage outside the maze uses its own number whatever the floor.
    EXPECT_EQ(GetMapName(STAGE_MAZE, 25), "map05");
    EXPECT_EQ(GetMapName(STAGE_CAVE, 2), "map03");
    SetVar("MazeDiff", 0);
    EXPECT_EQ(BTL_GetMapID(), STAGE_TUTORIAL);
    // With no rows left the lookup has to return an empty name rather than read past the end of
    // the table.
    g_BtData.stages.clear();
    EXPECT_EQ(GetMapName(STAGE_CAVE, 2), "");
}

TEST_F(StageTest, ANegativeFloorIsTheThirdAndASecondLoadKeepsTheSceneAndItsUnits)
{
    SeededRandom seeded(3);
    // A value other than 0 is needed here, or the reset by the fresh load would not show.
    g_BtData.turnStep = 7;
    ASSERT_TRUE(BTL_LoadStage(STAGE_FOREST, -1, STAGETYPE_DUNGEON, 0, 0));
    ASSERT_NE(g_BtScene, nullptr);
    EXPECT_EQ(g_BtData.floor, 3);
    EXPECT_EQ(g_BtData.turnStep, 0) << "hunger counts anew on a fresh floor";
    EXPECT_EQ(g_BtData.stage, STAGE_FOREST);
    EXPECT_EQ(GetVar("Result"), 0) << "a fresh floor";
    EXPECT_FALSE(g_BtSceneEnable);
    ASSERT_NE(GetBattleField(), nullptr);
    ASSERT_NE(GetBattleField()->map, nullptr);
    ASSERT_NE(g_PlayerUnit, nullptr);
    EXPECT_EQ(g_PlayerUnit->Id(), RACE_KAEDE);
    EXPECT_EQ(g_CameraTargetUnit, g_PlayerUnit);
    EXPECT_EQ(FindUnit(-1), g_PlayerUnit);
    EXPECT_EQ(FindUnit(-2), g_PlayerUnit);
    EXPECT_EQ(FindUnit(RACE_KAEDE), g_PlayerUnit) << "a unit's key is its id";
    EXPECT_EQ(FindUnit(kEnemy), nullptr);

    CBtScene* scene = g_BtScene;
    // The serial is kept rather than the pointer, because a unit deleted and made again could get
    // the same address.
    const uint64_t player = g_PlayerUnit->serial;
    const std::vector<int32_t> layout = TileLayout(*GetBattleField()->map);
    g_BtData.turnStep = 5;
    // Stage, floor, type and size all differ from the first load. g_BtData takes the new stage,
    // floor and type, while the scene, its tiles and the player stay what they were.
    ASSERT_TRUE(BTL_LoadStage(STAGE_MARSH, 5, STAGETYPE_BOSS, 2, 2));
    EXPECT_EQ(g_BtData.turnStep, 5) << "a kept floor keeps its count";
    EXPECT_EQ(g_BtScene, scene);
    EXPECT_EQ(g_BtScene->stage, STAGE_FOREST) << "the scene keeps the stage it was made for";
    EXPECT_EQ(g_PlayerUnit->serial, player);
    EXPECT_EQ(TileLayout(*GetBattleField()->map), layout) << "the floor stays until the stage is released";
    EXPECT_EQ(g_BtData.stage, STAGE_MARSH);
    EXPECT_EQ(g_BtData.floor, 5);
    EXPECT_EQ(g_BtData.stageType, STAGETYPE_BOSS);
    EXPECT_EQ(GetVar("Result"), 1);

    BTL_ReleaseStage();
    EXPECT_EQ(g_BtScene, nullptr);
    EXPECT_TRUE(g_UnitList.empty());
    EXPECT_EQ(g_PlayerUnit, nullptr);
}

// A floor that cannot be played is refused with its reason logged and no
// scene left behind, so the script's own failure path runs: no floor built
// (a boss room far past the generator's sizes), a kept floor whose player
// is gone. (A player unit that cannot be made at all is the program test
// game_dungeon_unplayable's.)
TEST_F(StageTest, AFloorThatCannotBePlayedIsRefusedWithNoSceneLeft)
{
    const struct {
        const char* name;
        int32_t race;
        bool keptFloor;
        int32_t stageType, size;
        const char* reason;
    } cases[] = {
        {"a boss room of 1000 x 1000", RACE_KAEDE, false, STAGETYPE_BOSS, 1000, "no floor for map01"},
        {"a kept floor without its player", RACE_KAEDE, true, STAGETYPE_DUNGEON, 0, "map01 has no player unit"},
    };
    for (const auto& c : cases) {
        SeededRandom seeded(5);
        if (c.keptFloor) {
            ASSERT_TRUE(BTL_LoadStage(STAGE_FOREST, 1, c.stageType, c.size, c.size)) << c.name;
            // The item stays in the list once the player is deleted, so the second load meets a
            // floor that has units but no player. The refusal must then clear the item away too.
            UNIT_SetItem(kItem, -1, 0, 1);
            delete g_PlayerUnit;
        }
        g_BtData.player.race = c.race;
        // Each case captures its own log, starting after the set-up, so a reason logged by an
        // earlier case cannot satisfy the checks.
        const LogCapture capture;
        EXPECT_FALSE(BTL_LoadStage(STAGE_FOREST, 1, c.stageType, c.size, c.size)) << c.name;
        EXPECT_EQ(g_BtScene, nullptr) << c.name;
        EXPECT_TRUE(g_UnitList.empty()) << c.name;
        EXPECT_FALSE(g_BtSceneEnable) << c.name;
        EXPECT_TRUE(capture.Contains(c.reason)) << c.name << ": " << capture.Text();
        EXPECT_TRUE(capture.Contains("BTL_LoadStage: stage 1 floor 1")) << c.name << ": " << capture.Text();
        g_BtData.player.race = RACE_KAEDE;
    }
    // A normal load straight after the refusals shows that they left nothing behind that blocks
    // the next floor.
    EXPECT_TRUE(BTL_LoadStage(STAGE_FOREST, 1, STAGETYPE_BOSS, 9, 9)) << "a room of the sample's size still loads";
}

// A save whose floor holds units but not the player is refused whole: the
// stage running before the load stays as it was.
TEST_F(StageTest, ASaveOfAFloorWithoutItsPlayerIsRefused)
{
    SeededRandom seeded(6);
    ASSERT_TRUE(BTL_LoadStage(STAGE_FOREST, 1, STAGETYPE_DUNGEON, 0, 0));
    // This item is the one unit that the refusal message counts, as the player is deleted before
    // the save is written.
    UNIT_SetItem(kItem, -1, 0, 1);
    delete g_PlayerUnit;
    SaveData save;
    ASSERT_TRUE(g_BtData.SaveParty(&save));
    BTL_ReleaseStage();

    // Another stage is started on purpose: the refused load needs something running that it could
    // damage. Without the release above, this call would have kept the forest floor.
    ASSERT_TRUE(BTL_LoadStage(STAGE_CAVE, 2, STAGETYPE_DUNGEON, 0, 0));
    CBtScene* running = g_BtScene;
    const std::vector<int32_t> ids = UnitIds();
    EXPECT_EQ(g_BtData.LoadParty(save.data.data(), save.data.size()), nullptr);
    EXPECT_TRUE(log.Contains("none of the 1 units is the player")) << log.Text();
    EXPECT_EQ(g_BtScene, running);
    EXPECT_EQ(UnitIds(), ids);
    EXPECT_EQ(g_BtData.stage, STAGE_CAVE);
}

TEST_F(StageTest, ASaveKeepsTheFloorItsUnitsAndTheSceneAndReportsARestoredFloor)
{
    SeededRandom seeded(11);
    ASSERT_TRUE(BTL_LoadStage(STAGE_FOREST, 2, STAGETYPE_DUNGEON, 0, 0));
    UNIT_SetItem(kItem, -1, 0, 3);
    // The three fields get values of their own, so a field that is skipped or swapped on loading
    // shows up below.
    g_BtScene->turnCount = 17;
    g_BtScene->state = 4;
    g_BtScene->flags = kSceneFloorRevealed | kSceneTrapsRevealed;
    const std::vector<int32_t> layout = TileLayout(*GetBattleField()->map);
    const std::vector<int32_t> ids = UnitIds();
    SaveData save;
    ASSERT_TRUE(g_BtData.SaveParty(&save));

    BTL_ReleaseStage();
    // The cave floor in between makes sure that the layout and units compared later come from the
    // save and not from what was still in memory.
    ASSERT_TRUE(BTL_LoadStage(STAGE_CAVE, 1, STAGETYPE_DUNGEON, 0, 0)) << "another floor in between";
    ASSERT_NE(g_BtData.LoadParty(save.data.data(), save.data.size()), nullptr);
    ASSERT_NE(g_BtScene, nullptr);
    EXPECT_EQ(g_BtScene->stage, STAGE_FOREST);
    EXPECT_EQ(g_BtScene->turnCount, 17);
    EXPECT_EQ(g_BtScene->state, 4);
    EXPECT_EQ(g_BtScene->flags, kSceneFloorRevealed | kSceneTrapsRevealed);
    ASSERT_NE(GetBattleField()->map, nullptr);
    EXPECT_EQ(TileLayout(*GetBattleField()->map), layout);
    EXPECT_EQ(UnitIds(), ids);
    ASSERT_NE(g_PlayerUnit, nullptr);

    // The script loads the stage it was on: the restored floor is kept.
    ASSERT_TRUE(BTL_LoadStage(g_BtData.stage, g_BtData.floor, g_BtData.stageType, 0, 0));
    // Result is 1 because LoadParty already built the scene, so the script's usual load call keeps
    // the restored floor instead of generating a new one over it.
    EXPECT_EQ(GetVar("Result"), 1);
    EXPECT_EQ(TileLayout(*GetBattleField()->map), layout);
    EXPECT_EQ(UnitIds(), ids);
}

TEST_F(StageTest, ASaveOnAFixedFieldLoadsIntoASceneOfItsOwn)
{
    // A field with no floor map, as a whole-mesh map gives.
    g_BtScene = new CBtScene(STAGE_FOREST);
    ASSERT_TRUE(g_BtScene->CreateField());
    g_PlayerUnit = CreateBattleUnit(RACE_KAEDE);
    g_BtScene->turnCount = 5;
    SaveData save;
    ASSERT_TRUE(g_BtData.SaveParty(&save));
    // With the scene released, LoadParty has none to fill and must make one itself, even though
    // the save carries no floor map.
    BTL_ReleaseStage();

    ASSERT_NE(g_BtData.LoadParty(save.data.data(), save.data.size()), nullptr) << log.Text();
    ASSERT_NE(g_BtScene, nullptr);
    EXPECT_EQ(g_BtScene->turnCount, 5);
    EXPECT_EQ(UnitIds(), std::vector<int32_t>{RACE_KAEDE});
}

TEST_F(StageTest, ATruncatedSaveIsRefusedAndTheRunningStageStays)
{
    SeededRandom seeded(4);
    ASSERT_TRUE(BTL_LoadStage(STAGE_FOREST, 1, STAGETYPE_DUNGEON, 0, 0));
    g_BtScene->turnCount = 9;
    SaveData save;
    ASSERT_TRUE(g_BtData.SaveParty(&save));
    // The save holds 9 turns and the running scene now has 3. If a cut save were applied in part
    // before being refused, the count would jump to 9.
    g_BtScene->turnCount = 3;
    CBtScene* scene = g_BtScene;
    const std::vector<int32_t> ids = UnitIds();
    const std::vector<int32_t> layout = TileLayout(*GetBattleField()->map);
    // The cuts fall near the front, inside and within the last few bytes. The late ones matter
    // most: nearly everything reads well by then, so nothing may be replaced until the whole block
    // has been read.
    for (const size_t cut : {size_t{4}, save.data.size() / 4, save.data.size() / 2, save.data.size() - 9,
                             save.data.size() - 1}) {
        std::vector<BYTE> shortBlock(save.data.begin(), save.data.begin() + static_cast<ptrdiff_t>(cut));
        EXPECT_EQ(g_BtData.LoadParty(shortBlock.data(), shortBlock.size()), nullptr) << cut;
        EXPECT_EQ(g_BtScene, scene) << cut;
        EXPECT_EQ(g_BtScene->turnCount, 3) << cut;
        EXPECT_EQ(UnitIds(), ids) << cut;
        EXPECT_EQ(TileLayout(*GetBattleField()->map), layout) << cut;
    }
    // A scene block of the first version leaves the flags as they are.
    const int32_t version1[3] = {1, 2, 3};
    g_BtScene->flags = kSceneTrapsRevealed;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(version1);
    // The three numbers are the block's version 1, the turn count 2 and the state 3. The returned
    // pointer must stand just past them, since that is how the reader reports what it consumed.
    // The scene is checked after CommitPendingBlocks.
    ASSERT_EQ(GetDungeonServices().LoadBattleScene(bytes, bytes + sizeof version1), bytes + sizeof version1);
    GetDungeonServices().CommitPendingBlocks();
    EXPECT_EQ(g_BtScene->turnCount, 2);
    EXPECT_EQ(g_BtScene->state, 3);
    EXPECT_EQ(g_BtScene->flags, kSceneTrapsRevealed);
}

TEST_F(StageTest, SpiritIsCappedAtTenAndNeverLowered)
{
    // A negative argument stands for its size as the new maximum, not for an amount to add: 4 with
    // -6 gives 6. A target below the present value changes nothing, so 4 with 1 stays 4. INT_MIN
    // has no positive counterpart in an int, yet must still end at 10.
    const struct {
        int32_t before, argument, after;
    } kCases[] = {{2, 12, 10}, {4, 1, 4}, {4, -6, 6}, {2, INT_MIN, 10}, {10, INT_MAX, 10}, {3, 0, 3}};
    for (const auto& c : kCases) {
        g_BtData.maxSpirit = c.before;
        BTL_SetMaxSpirit(c.argument);
        EXPECT_EQ(g_BtData.maxSpirit, c.after) << c.before << " " << c.argument;
    }
    g_BtData.maxSpirit = 4;
    // 4 + INT_MAX does not fit an int, so the cap has to hold without the sum wrapping to a
    // negative number.
    BTL_AddMaxSpirit(INT_MAX);
    EXPECT_EQ(g_BtData.maxSpirit, 10);

    // On a stage the player unit is rebuilt; a negative count fills spirit.
    SeededRandom seeded(2);
    ASSERT_TRUE(BTL_LoadStage(STAGE_FOREST, 1, STAGETYPE_DUNGEON, 0, 0));
    g_BtData.maxSpirit = 3;
    BTL_SetMaxSpirit(-7);
    // The unit is looked up after the call, because a pointer taken before it would refer to the
    // unit that was replaced.
    const double maximum = g_PlayerUnit->status.param.values[kStatMaxSpirit];
    const double spirit = g_PlayerUnit->status.param.values[kStatSpirit];
    EXPECT_EQ(maximum, 7.0);
    EXPECT_EQ(spirit, 7.0);
}

// What the player wears shows the whole floor through the map bit of the
// flag word's top byte only: the low bits are the worn items' own flags,
// where 0x08 lets race 10 wear the item.
TEST_F(StageTest, OnlyTheMapBitOfWhatThePlayerWearsShowsTheWholeFloor)
{
    const struct {
        const char* name;
        uint32_t flags;
        bool revealed;
    } kCases[] = {
        {"a sword every character may wear", 0x08 | 0x10 | 0x10000000, false},
        {"a sword race 10 may wear, with the map bit", 0x08 | 0x08000000, true},
    };
    for (const auto& c : kCases) {
        SeededRandom seeded(2);
        // Emptying the bag puts the new item at index 0, which the next lines rely on.
        g_BtData.tools.clear();
        BTL_AddEquipment(kItem, 0, false);
        g_BtData.tools[0].flags |= c.flags;
        g_BtData.EquipTool(0);
        // This has to hold first: if the item were not worn, the case that expects no reveal would
        // pass for the wrong reason.
        ASSERT_NE(g_BtData.tools[0].flags & 0x1000, 0u) << c.name << ": worn by race 10";
        ASSERT_TRUE(BTL_LoadStage(STAGE_FOREST, 1, STAGETYPE_DUNGEON, 0, 0)) << c.name;
        EXPECT_EQ((g_BtScene->flags & kSceneFloorRevealed) != 0, c.revealed) << c.name;
        // Without the release the next load would keep this scene and with it the flags of this
        // case.
        BTL_ReleaseStage();
    }
}

TEST_F(StageTest, ScriptCallsWithoutAStageDoNothingButSaySo)
{
    BTL_GameClear();
    BTL_Capture();
    BTL_PreBeginStage();
    FLD_SetCameraTarget(-1);
    FLD_SetWait(1.0);
    EXPECT_FALSE(FLD_IsWait());
    UNIT_SetItem(kItem, 1, 1, 1);
    UNIT_SetPoint(-1, 1, 1);
    EXPECT_TRUE(g_UnitList.empty());
    EXPECT_EQ(g_BtScene, nullptr);
    // Every function called above except FLD_IsWait must log its own name with the reason.
    // FLD_IsWait just answers false.
    for (const char* name : {"BTL_GameClear", "BTL_Capture", "BTL_PreBeginStage", "FLD_SetCameraTarget",
                             "FLD_SetWait", "UNIT_SetItem", "UNIT_SetPoint"})
        EXPECT_TRUE(log.Contains(std::string(name) + ": no stage is loaded")) << name;
}

} // namespace
