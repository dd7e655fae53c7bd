/*
 * Drives the player's turn with simulated keys, typed words and mouse clicks, and checks what
 * UpdatePlayerTurn makes of them. Each test sets up the input of a frame, runs that one frame and
 * reads the scene, the field or the script variables. The scene waits for input in state 4 and
 * moves to state 2 when the turn is taken, while playerActed tells a wait or lost turn from a step
 * or attack. Key state lasts between frames, so cases are parted by a frame with nothing held.
 * Tests that change global data put it back themselves.
 */
#include <gtest/gtest.h>

#include "dungeon/battle/TurnGrants.h"
#include "dungeon/battle/TurnLoop.h"
#include "engine/gfx/D3DApplication.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "dungeon/menu/FloorSlot.h"
#include "platform/dinput/DInput.h"
#include "script/VariableStore.h"
#include "tests/dungeon/battle/BattleWorld.h"
#include "tests/support/CursorShell.h"

namespace {

// Fixture with the player in the middle of an open room of 5 by 3 cells. All eight neighbours of
// (3, 2) are floor, so no step of a test is refused by a wall.
class PlayerInputTest : public BattleWorld {
protected:
    PlayerInputTest()
    {
        SetFloor({"#######", "#11111#", "#11111#", "#11111#", "#######"});
        m_player = Put(RACE_KAEDE, 3, 2);
        // UpdatePlayerTurn is called directly, without the turn loop leading up to it, so the
        // state in which input is taken has to be set by hand.
        scene->state = 4;
    }

    // One frame of the player's turn with the keys held.
    void Press(std::initializer_list<uint8_t> keys)
    {
        // The input frame advances before the keys change, so that a key can be told as newly
        // pressed or still held from the frame before. Keys not listed are let go.
        NextInputFrame();
        ReleaseAll();
        for (uint8_t key : keys)
            Hold(key);
        UpdatePlayerTurn(1.0 / 60.0);
    }

    CBattleUnit* m_player;
};

// Shift holds back orthogonal steps but lets diagonals through, whether from one key or from two
// arrows together. Confusion changes the refusal: the same orthogonal key then uses up the turn.
TEST_F(PlayerInputTest, ShiftAllowsOnlyDiagonalSteps)
{
    struct Case {
        const char* name;
        bool confused;
        std::initializer_list<uint8_t> keys;
        int32_t state;
        bool acted;
    };
    const Case cases[] = {
        {"orthogonal key: nothing", false, {DIK_LSHIFT, DIK_RIGHT}, 4, false},
        {"orthogonal key, confused: the turn is lost", true, {DIK_RSHIFT, DIK_UP}, 2, true},
        {"diagonal key: a step", false, {DIK_LSHIFT, DIK_E}, 2, false},
        {"two keys make a diagonal", false, {DIK_LSHIFT, DIK_UP, DIK_RIGHT}, 2, false},
        {"no shift: a step", false, {DIK_RIGHT}, 2, false},
    };
    for (const Case& c : cases) {
        m_player->SetCell(3, 2); // a step of the case before moved the player
        scene->state = 4;
        scene->playerActed = false;
        // Written in every case, with 0 as the cure, since the counter of the confused case would
        // otherwise last into the next ones.
        m_player->SetCounter(kCounterConfusion, c.confused ? 3 : 0);
        Press(c.keys);
        EXPECT_EQ(scene->state, c.state) << c.name;
        EXPECT_EQ(scene->playerActed, c.acted) << c.name;
        // Lets go of the keys, so that those of the next case count as a new press.
        Press({});
    }
}

// Attack and wait both lead to state 2, so playerActed is what tells them apart: false for enter,
// true with ctrl. Alt makes the whole frame void, even with enter held.
TEST_F(PlayerInputTest, WaitAndAttackKeys)
{
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> keys;
        int32_t state;
        bool acted;
    };
    const Case cases[] = {
        {"nothing", {}, 4, false},
        {"enter attacks", {DIK_RETURN}, 2, false},
        {"ctrl and enter wait", {DIK_LCONTROL, DIK_RETURN}, 2, true},
        {"ctrl alone does nothing", {DIK_RCONTROL}, 4, false},
        {"alt ignores the frame", {DIK_LMENU, DIK_RETURN}, 4, false},
    };
    for (const Case& c : cases) {
        scene->state = 4;
        scene->playerActed = false;
        Press(c.keys);
        EXPECT_EQ(scene->state, c.state) << c.name;
        EXPECT_EQ(scene->playerActed, c.acted) << c.name;
        Press({});
    }
}

// Tab with an arrow changes the facing to 4, south, and leaves the cell alone. The turn is not
// used up, so the state stays 4.
TEST_F(PlayerInputTest, LookModeTurnsWithoutStepping)
{
    Press({DIK_TAB, DIK_DOWN});
    EXPECT_EQ(scene->state, 4);
    EXPECT_EQ(m_player->GetDir(), 4);
    EXPECT_EQ(m_player->cellY, 2);
    // The facing line is marked up to the wall, and the field shows markers.
    EXPECT_TRUE(Field().showGridLines);
    // From (3, 2) looking south only (3, 3) lies before the wall in row 4, hence one tile. The
    // test must stop here if there is none, because the next lines read index 0.
    ASSERT_EQ(Field().rangeTiles.size(), 1u);
    EXPECT_EQ(Field().rangeTiles[0].x, 3);
    EXPECT_EQ(Field().rangeTiles[0].y, 3);
    // Without Tab the markers have to go in the very next frame.
    Press({});
    EXPECT_TRUE(Field().rangeTiles.empty());
    EXPECT_FALSE(Field().showGridLines);
}

// The short words do nothing until a long one has been typed. The steps build on each other: 5
// stays 5 twice, then 6, 7, 6 and 5. The two that expect no effect must come first, as nothing
// here locks the words again.
TEST_F(PlayerInputTest, LevelWordsUuAndNnWorkOnlyAfterLvuOrLvn)
{
    m_player->status.level = 5;
    struct Step {
        const char* typed;
        int32_t level;
    };
    // One program run: the latch stays once set.
    const Step steps[] = {
        {"uu", 5}, {"nn", 5}, {"lvu", 6}, {"uu", 7}, {"lvn", 6}, {"nn", 5},
    };
    for (const Step& step : steps) {
        // Type only supplies the letters; the frame run by Press reads them, with no key held that
        // could take the turn.
        Type(step.typed);
        Press({});
        EXPECT_EQ(m_player->status.level, step.level) << step.typed;
    }
    // 99 is the top level, and the word leaves it there.
    m_player->status.level = 99;
    Type("lvu");
    Press({});
    EXPECT_EQ(m_player->status.level, 99);
}

// "vigor" raises the party's maximum spirit and hands the new status to the
// player unit, as the level words do.
TEST_F(PlayerInputTest, VigorRaisesTheMaximumSpiritOfThePlayerUnit)
{
    // g_BtData is global and outlasts the test, so the value is kept here and put back at the end.
    const int32_t savedSpirit = g_BtData.maxSpirit;
    const struct {
        int32_t before;
        int32_t after;
    } cases[] = {{3, 5}, {9, 10}, {10, 10}};
    // The word adds 2 and stops at 10: 3 becomes 5, 9 becomes 10 rather than 11, and 10 stays.
    for (const auto& c : cases) {
        g_BtData.maxSpirit = c.before;
        m_player->status.param.values[kStatMaxSpirit] = c.before;
        m_player->status.level = 5; // the unit's own status goes to the party first
        // Party and unit start with different levels to show the order of copying. The unit's 5
        // must reach the party before the status comes back; the other way round the unit would
        // end at level 1.
        g_BtData.player.level = 1;
        Type("vigor");
        Press({});
        const double maxSpirit = m_player->status.param.values[kStatMaxSpirit]; // packed fields
        const int32_t level = m_player->status.level;
        EXPECT_EQ(g_BtData.maxSpirit, c.after) << c.before;
        EXPECT_EQ(maxSpirit, c.after) << c.before;
        EXPECT_EQ(level, 5) << c.before;
    }
    g_BtData.maxSpirit = savedSpirit;
}

// "fin" depends on the floor: a boss floor is won, with the player's race as parameter, and other
// floors are left by an exit. The second exit is named when one stands on the floor, otherwise the
// first. "out" names the second exit even where none was placed.
TEST_F(PlayerInputTest, OutAndFinLeaveOrWinTheFloor)
{
    struct Case {
        const char* word;
        int32_t stageType;
        bool secondExit;
        int32_t result;
        int32_t param;
    };
    const Case cases[] = {
        {"out", STAGETYPE_BOSS, false, BTLRSL_EXIT, TRAP_EXIT2},
        {"fin", STAGETYPE_DUNGEON, false, BTLRSL_EXIT, TRAP_EXIT},
        {"fin", STAGETYPE_SAVEPOINT, true, BTLRSL_EXIT, TRAP_EXIT2},
        {"fin", STAGETYPE_BOSS, false, BTLRSL_WIN, RACE_KAEDE},
    };
    for (const Case& c : cases) {
        g_BtData.stageType = c.stageType;
        // Any value but 0 would do; it makes the reset to 0 below visible.
        SetVar("MazePlayingID", 5);
        CBattleUnit* exit = c.secondExit ? CreateBattleUnit(TRAP_EXIT2) : nullptr;
        scene->exitRequested = scene->winRequested = false;
        Type(c.word);
        // The frame stops after the word: the step key does nothing.
        Press({DIK_RIGHT});
        EXPECT_EQ(GetVar("BtlResult"), c.result) << c.word << c.stageType;
        EXPECT_EQ(GetVar("BtlParam"), c.param) << c.word << c.stageType;
        EXPECT_EQ(scene->exitRequested, c.result == BTLRSL_EXIT) << c.word << c.stageType;
        EXPECT_EQ(scene->winRequested, c.result == BTLRSL_WIN) << c.word << c.stageType;
        EXPECT_EQ(GetVar("MazePlayingID"), 0);
        EXPECT_EQ(scene->state, 4);
        // The second exit must not stand on the floor for the next case, which would change its
        // result. For the cases without one the pointer is null and the delete does nothing.
        delete exit;
    }
}

// While inputBlocked is set and the left button is down, enter is ignored. The frame that lifts
// the block has no key held, and only a press after it attacks.
TEST_F(PlayerInputTest, InputWaitsForTheLeftButtonAfterTheStory)
{
    scene->inputBlocked = true;
    NextInputFrame();
    ReleaseAll();
    // Set by hand because Press takes keys only. DirectInput marks a button as down by the high
    // bit, 0x80.
    m_input.mouseState.rgbButtons[0] = 0x80;
    Hold(DIK_RETURN);
    UpdatePlayerTurn(1.0 / 60.0);
    EXPECT_TRUE(scene->inputBlocked);
    EXPECT_EQ(scene->state, 4);
    Press({});
    EXPECT_FALSE(scene->inputBlocked);
    Press({DIK_RETURN});
    EXPECT_EQ(scene->state, 2);
}

// The floor seen from above and south of the player, with the world
// transform a draw of a unit facing south left behind: a click on the top of
// the enemy's cell next to the player picks the enemy and attacks it.
TEST_F(PlayerInputTest, AClickOnAnAdjacentEnemyAttacksIt)
{
    CursorShell shell;
    CBattleUnit* enemy = Put(110, 2, 2);
    m_player->SetDir(4);
    D3DApplication camera;
    camera.m_presentParameters.BackBufferWidth = 800;
    camera.m_presentParameters.BackBufferHeight = 600;
    D3DXMATRIX view, projection, unitPlacement, turn, place;
    // Cells lie 5 units apart, with rows running towards negative z. The camera looks at (15, 0,
    // -10), which is the player's cell (3, 2), from z = -50 and so from the south.
    const D3DXVECTOR3 eye(15.0f, 60.0f, -50.0f), target(15.0f, 0.0f, -10.0f), up(0.0f, 1.0f, 0.0f);
    camera.m_view = *D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    camera.m_projection = *D3DXMatrixPerspectiveFovLH(&projection, 0.6f, 800.0f / 600.0f, 1.0f, 1000.0f);
    D3DXMatrixRotationY(&turn, 3.1415927f);
    D3DXMatrixTranslation(&place, 25.0f, 0.0f, -15.0f);
    // A leftover half turn and a shift to (25, 0, -15), far from the enemy. The pick has to ignore
    // this matrix; mixing it in would send the ray to another cell.
    camera.m_world = *D3DXMatrixMultiply(&unitPlacement, &turn, &place);
    D3DApplication* saved = g_D3DApplication;
    // The camera lives on this test's stack, so the global must be set back before the test ends.
    // That happens right after the frame, ahead of the checks.
    g_D3DApplication = &camera;
    // The middle of the top face of the enemy's cell, on the screen.
    const D3DVIEWPORT9 viewport{0, 0, 800, 600, 0.0f, 1.0f};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Column 2 gives x = 10 and row 2 gives z = -10. It is projected with an identity world
    // matrix, since the point is already in world units.
    const D3DXVECTOR3 top(10.0f, 2.0f, -10.0f);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &top, &viewport, &projection, &view, &identity);
    shell.cursor = {static_cast<LONG>(screen.x), static_cast<LONG>(screen.y)};
    SetStoryShell(&shell);

    NextInputFrame();
    ReleaseAll();
    m_input.mouseState.rgbButtons[0] = 0x80;
    UpdatePlayerTurn(1.0 / 60.0);
    g_D3DApplication = saved;
    SetStoryShell(nullptr);

    EXPECT_EQ(g_HoveredUnit, enemy);
    EXPECT_EQ(scene->state, 2) << "the click took the turn";
    EXPECT_EQ(m_player->GetDir(), 6) << "turned to the enemy, west";
    EXPECT_EQ(m_player->cellX, 3) << "no step";
    EXPECT_EQ(m_player->cellY, 2) << "no step";
    EXPECT_FALSE(scene->playerActed) << "an attack, not a wait";
    // Button and hovered unit would reach into later tests, and the unit pointer would outlive its
    // unit.
    m_input.mouseState.rgbButtons[0] = 0;
    g_HoveredUnit = nullptr;
}

// Each key raises one request flag, and the command menu wins over a shortcut pressed in the same
// frame. Opening it also copies the item under the player into floorItem.
TEST_F(PlayerInputTest, MenuKeysOpenTheFloorsMenus)
{
    struct Case {
        const char* name;
        std::initializer_list<uint8_t> keys;
        bool command, history, shortcut;
    };
    const Case cases[] = {
        {"space", {DIK_SPACE}, true, false, false},
        {"apps", {DIK_APPS}, true, false, false},
        // Escape belongs to the system menu.
        {"escape", {DIK_ESCAPE}, false, false, false},
        {"page down", {DIK_NEXT}, false, true, false},
        {"digit", {DIK_3}, false, false, true},
        {"space before a digit", {DIK_SPACE, DIK_3}, true, false, false},
    };
    CBattleUnit* apple = CreateBattleUnit(1010);
    apple->item.id = 1010;
    // The player's own cell, so the apple lies underfoot.
    apple->SetCell(3, 2);
    for (const Case& c : cases) {
        // Flags and floorItem are cleared, so an id of 1010 afterwards can only come from the key
        // of this case.
        scene->subMenuPending = scene->menuJustClosed = scene->shortcutPending = false;
        g_BtData.floorItem = BtItem{};
        Press(c.keys);
        EXPECT_EQ(scene->subMenuPending, c.command) << c.name;
        EXPECT_EQ(scene->menuJustClosed, c.history) << c.name;
        EXPECT_EQ(scene->shortcutPending, c.shortcut) << c.name;
        const int32_t underfoot = g_BtData.floorItem.id; // a packed field
        EXPECT_EQ(underfoot, c.command ? 1010 : 0) << c.name;
        if (c.command)
            EXPECT_FALSE(CanPutDownUnderfoot()) << c.name << ": the apple takes the cell";
        Press({});
    }
}

TEST_F(PlayerInputTest, HomeCyclesTheMinimapAndPanels)
{
    struct Shown {
        bool hud, large;
    };
    // Three settings in turn; the fourth press gives the same as the first. HUD and large map are
    // checked together, as one key steps both.
    const Shown cycle[] = {{true, true}, {false, false}, {true, false}, {true, true}};
    for (const Shown& shown : cycle) {
        Press({DIK_HOME});
        EXPECT_EQ(Field().showHud, shown.hud);
        EXPECT_EQ(Field().minimapLarge, shown.large);
        // Home must be let go between presses, so that the next one is a new press and not a key
        // held down.
        Press({});
    }
}

} // namespace
