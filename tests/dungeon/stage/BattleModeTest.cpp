/*
 * Drives the dungeon's battle mode from the outside and checks the global state it leaves behind.
 * ExecTestView builds a floor, makes the scene and its player unit, and switches g_GameMode; the
 * mode row's window hook then reads and changes that scene as messages arrive. Update and draw are
 * also called with no scene, and a story reset is run over an open menu. Scene, unit list, cursor
 * and mode are all globals, so the fixtures save or clear them around each test.
 */
#include "dungeon/stage/BattleMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "core/CursorState.h"
#include "core/GameMode.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/TownMenus.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageFunctions.h"
#include "gamedata/BtData.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "script/ScriptConstants.h"
#include "script/story/StoryNeighbours.h"
#include "tests/dungeon/menu/TownListFixture.h"
#include "tests/dungeon/stage/StageFixture.h"
#include "tools/common/HeadlessDevice.h"

namespace {

// The dungeon's mode row installed over the stage fixture.
class BattleModeTest : public StageFixture {
protected:
    BattleModeTest() : m_savedMode(g_GameMode), m_savedCursor(GetCursorKind())
    {
        InstallBattleMode();
        g_GameMode = MODE_ADV;
    }
    // This body runs before the base destructor, so the mode row is already gone when StageFixture
    // releases the stage and its units.
    ~BattleModeTest() override
    {
        ResetGameModes();
        SetStoryDungeon(nullptr);
        g_GameMode = m_savedMode;
        SetCursorKind(m_savedCursor);
    }

    // True when the mode passed the message on.
    static bool Send(UINT message, WPARAM wParam = 0)
    {
        // Goes through the installed row rather than calling the hook by name, so it also shows
        // that InstallBattleMode filled the row in. The window handle is null and lParam is 0,
        // which puts a mouse message at position 0, 0.
        return GameModeRowOf(MODE_BATTLE).windowHook(nullptr, message, wParam, 0);
    }

private:
    int m_savedMode;
    int m_savedCursor;
};

// The smallest rectangle around the room tiles, and how many rooms there are.
struct RoomShape {
    // The room count is the highest room number met, so it equals the number of rooms only while
    // rooms are numbered from 1 without gaps.
    int32_t width = 0, height = 0, tiles = 0, rooms = 0;
};

RoomShape ShapeOfRooms(const RogueMap& map)
{
    // The bounds start inside out so that the first room tile sets all four. With no room tile the
    // width ends as -1 - INT_MAX + 1, which is negative but does not overflow, so a comparison
    // with a real size fails.
    int32_t left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    RoomShape shape;
    for (int32_t y = 0; y < map.tileHeight; ++y)
        for (int32_t x = 0; x < map.tileWidth; ++x) {
            // Tiles are stored row by row: on a map 20 wide, x 3 and y 2 is index 43.
            const RogueTile& tile = map.tiles[y * map.tileWidth + x];
            if (tile.kind != kTileRoom)
                continue;
            ++shape.tiles;
            shape.rooms = std::max(shape.rooms, tile.room);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    shape.width = right - left + 1;
    shape.height = bottom - top + 1;
    return shape;
}

TEST_F(BattleModeTest, TheTestViewBuildsItsFloorAsStageOneAndEntersTheMode)
{
    // Floor 0 gives the house, and a positive floor is stored as it is. Both negative floors end
    // up as 3, so the stored number does not depend on how far below zero the request was.
    const struct {
        int floor;
        int32_t storedFloor, stageType;
    } kCases[] = {
        {0, 0, STAGETYPE_HOUSE},
        {-5, 3, STAGETYPE_DUNGEON},
        {-1, 3, STAGETYPE_DUNGEON},
        {2, 2, STAGETYPE_DUNGEON},
    };
    for (const auto& c : kCases) {
        // The previous pass left the mode and the flag set. Clearing them makes the checks below
        // prove that this call sets them again.
        g_GameMode = MODE_ADV;
        g_BtSceneEnable = false;
        ASSERT_TRUE(ExecTestView("map01", c.floor)) << c.floor << log.Text();
        ASSERT_NE(g_BtScene, nullptr);
        EXPECT_EQ(g_BtScene->stage, kTestViewStage) << c.floor;
        EXPECT_EQ(g_BtData.stage, STAGE_FOREST) << c.floor;
        EXPECT_EQ(g_BtData.floor, c.storedFloor) << c.floor;
        EXPECT_EQ(g_BtData.stageType, c.stageType) << c.floor;
        // The two parameters match the sides of the single room measured below for floor 0.
        EXPECT_EQ(g_BtData.stageParams[0], 9) << c.floor;
        EXPECT_EQ(g_BtData.stageParams[1], 9) << c.floor;
        EXPECT_EQ(g_GameMode, MODE_BATTLE) << c.floor;
        EXPECT_TRUE(g_BtSceneEnable) << c.floor;
        EXPECT_TRUE(IsBattleActive()) << c.floor;
        ASSERT_NE(g_PlayerUnit, nullptr) << c.floor;
        EXPECT_EQ(g_CameraTargetUnit, g_PlayerUnit) << c.floor;
        EXPECT_EQ(g_UnitList.size(), 1u) << c.floor << ": each view replaces the last with a fresh floor";
        ASSERT_NE(GetBattleField()->map, nullptr) << c.floor;
        const RoomShape shape = ShapeOfRooms(*GetBattleField()->map);
        if (c.floor == 0) {
            EXPECT_EQ(shape.rooms, 1);
            EXPECT_EQ(shape.width, 9);
            EXPECT_EQ(shape.height, 9);
            // Width and height alone would also fit a room with holes; 9 x 9 = 81 room tiles shows
            // the rectangle is full.
            EXPECT_EQ(shape.tiles, 81);
        } else {
            EXPECT_GT(shape.rooms, 1) << c.floor << ": a dungeon floor of rooms";
        }
    }
}

// A view whose player unit cannot be made (its figure does not load) could
// be neither played nor left: it is refused, the view it replaced goes too,
// and the story keeps its mode to say so.
TEST_F(BattleModeTest, TheTestViewOfAFloorWithoutAPlayerIsRefusedWithNoSceneLeft)
{
    for (const int floor : {0, 2}) {
        // With model loading off the first view succeeds, which gives the second call a scene and
        // a unit to replace. Without it the checks for an empty unit list would pass with nothing
        // ever removed.
        SetModelLoading(false);
        ASSERT_TRUE(ExecTestView("map01", floor)) << floor << log.Text();
        // The successful view has just entered MODE_BATTLE, so the mode is put back to see that
        // the refused one leaves it alone.
        g_GameMode = MODE_ADV;
        SetModelLoading(true);
        // Opened after the first view, so that the messages found below belong to the refused one.
        const LogCapture capture;
        EXPECT_FALSE(ExecTestView("map01", floor)) << floor;
        EXPECT_EQ(g_BtScene, nullptr) << floor;
        EXPECT_TRUE(g_UnitList.empty()) << floor;
        EXPECT_EQ(g_PlayerUnit, nullptr) << floor;
        EXPECT_EQ(g_GameMode, MODE_ADV) << floor;
        EXPECT_FALSE(g_BtSceneEnable) << floor;
        EXPECT_FALSE(IsBattleActive()) << floor;
        EXPECT_TRUE(capture.Contains("map01 has no player unit")) << floor << ": " << capture.Text();
        EXPECT_TRUE(capture.Contains("ExecTestView: map01 (floor " + std::to_string(floor) + ") cannot be viewed"))
            << floor << ": " << capture.Text();
    }
}

TEST_F(BattleModeTest, TheWindowHookEndsFastForwardOnReleaseAndPassesTheRestOn)
{
    EXPECT_TRUE(Send(WM_LBUTTONUP)) << "without a scene nothing is consumed";
    // Kind 3 differs from the kind 1 that a mouse move sets while a scene runs, so a change would
    // show.
    SetCursorKind(3);
    EXPECT_TRUE(Send(WM_MOUSEMOVE));
    EXPECT_EQ(GetCursorKind(), 3);

    ASSERT_TRUE(ExecTestView("map01", 1));
    // A move sets cursor 1 in states 1 and 3 but leaves it at 3 in state 4. The button release is
    // the one message here that is consumed, in state 4 as well as in state 1.
    const struct {
        int32_t state;
        UINT message;
        WPARAM wParam;
        bool passedOn;
        int cursor;
    } kCases[] = {
        {1, WM_MOUSEMOVE, 0, true, 1},
        {3, WM_MOUSEMOVE, 0, true, 1},
        {4, WM_MOUSEMOVE, 0, true, 3}, // the player phase sets its own
        {4, WM_LBUTTONUP, 0, false, 3},
        {1, WM_LBUTTONUP, 0, false, 3},
        // Keys reach the shell: Escape and the right button open its menu.
        {1, WM_KEYDOWN, VK_ESCAPE, true, 3},
        {1, WM_RBUTTONDOWN, 0, true, 3},
        {1, WM_LBUTTONDOWN, 0, true, 3},
        {1, WM_CHAR, 'o', true, 3},
    };
    for (const auto& c : kCases) {
        SetCursorKind(3);
        g_BtScene->state = c.state;
        // Both flags start opposite to what a release leaves: it clears mouseHeld and sets
        // fastArmed. The other messages must leave the pair as it is here.
        g_BtScene->mouseHeld = true;
        g_BtScene->fastArmed = false;
        EXPECT_EQ(Send(c.message, c.wParam), c.passedOn) << c.message << " in state " << c.state;
        EXPECT_EQ(GetCursorKind(), c.cursor) << c.message << " in state " << c.state;
        const bool released = c.message == WM_LBUTTONUP;
        EXPECT_EQ(g_BtScene->mouseHeld, !released) << c.message;
        EXPECT_EQ(g_BtScene->fastArmed, released) << c.message;
    }
    EXPECT_EQ(g_GameMode, MODE_BATTLE) << "no message leaves the mode";
}

TEST(BattleModeWithoutSceneTest, NothingRunsOrDraws)
{
    // There is no fixture to clear the scene, so this test depends on earlier tests having
    // released theirs.
    ASSERT_EQ(g_BtScene, nullptr);
    EXPECT_EQ(UpdateBattleMode(0.05), 0);
    EXPECT_EQ(DrawBattleMode(), 0);
    EXPECT_FALSE(IsBattleActive());
}

// A story reset while a town menu is open over the story.
class StoryResetTest : public TownListFixture {
protected:
    void SetUp() override
    {
        TownListFixture::SetUp();
        InstallBattleMode();
    }
    // Undoes SetUp in reverse: the stage goes while the menu fixture's world still stands, and the
    // base is torn down last.
    void TearDown() override
    {
        BTL_ReleaseStage();
        g_BtSceneEnable = false;
        ResetGameModes();
        SetStoryDungeon(nullptr);
        TownListFixture::TearDown();
    }
};

TEST_F(StoryResetTest, DropsTheSceneAndClosesTheMenusTheStoryOpened)
{
    MENU_Status();
    ASSERT_TRUE(IsAnyMenuOpen());
    // The first reset runs with a menu open but no scene, so closing menus must not depend on
    // there being a scene to drop.
    GetStoryDungeon().ResetBattleState();
    EXPECT_FALSE(IsAnyMenuOpen()) << "also without a scene";

    // The scene is handed to the global and not deleted here; the reset has to release it and
    // leave the pointer null.
    g_BtScene = new CBtScene(STAGE_FOREST);
    g_BtSceneEnable = true;
    g_BadStatusBegin = true;
    EXPECT_TRUE(GetStoryDungeon().IsBattleActive());
    GetStoryDungeon().ResetBattleState();
    EXPECT_EQ(g_BtScene, nullptr);
    EXPECT_FALSE(g_BtSceneEnable);
    EXPECT_FALSE(g_BadStatusBegin);
    EXPECT_FALSE(GetStoryDungeon().IsBattleActive());
}

} // namespace
