/*
 * Checks what the player can see: how far sight reaches, which tiles, traps and items become
 * known, and which units are drawn or marked on the minimap. RefreshVisibility works out sight and
 * reveals tiles and traps; Draw then decides which units show and leaves the sight range on the
 * field, where the minimap marks read it. The tests share a floor of two rooms and a passage and
 * place units by cell. Those that call Draw need a graphics device, which a derived fixture makes
 * without a window.
 */
#include <gtest/gtest.h>

#include "dungeon/field/FieldUnits.h"
#include "dungeon/stage/UnitFunctions.h"
#include "platform/dinput/DInput.h"
#include "tests/dungeon/battle/BattleWorld.h"
#include "tools/common/HeadlessDevice.h"

namespace {

class SceneVisibilityTest : public BattleWorld {
protected:
    // Room 1 and room 2 joined by a passage along row 2.
    SceneVisibilityTest()
    {
        // Room 1 covers columns 1 to 3, room 2 columns 11 to 13, and the passage columns 4 to 10
        // of row 2. The cells of the tests below are chosen by these borders.
        SetFloor({
            "###############",
            "#111#######222#",
            "#111+++++++222#",
            "#111#######222#",
            "###############",
        });
        Field().map = &m_map;
    }
};

// A revealed floor gives 1000 wherever the player stands, and a room gives 4. In a passage it is
// 2, but only 1 for race 10 without company. Column 2 is in the room and column 6 in the passage.
TEST_F(SceneVisibilityTest, SightRangeByPlaceFlagsAndParty)
{
    struct Case {
        const char* name;
        int32_t race;
        int32_t party;
        int32_t x;
        bool revealed;
        int32_t sight;
    };
    const Case cases[] = {
        {"floor revealed", RACE_KAEDE, 1, 6, true, 1000},
        {"in a room", RACE_KAEDE, 1, 2, false, 4},
        {"passage, party of two", RACE_KAEDE, 2, 6, false, 2},
        {"passage, another race alone", 20, 1, 6, false, 2},
        {"passage, race 10 alone", RACE_KAEDE, 1, 6, false, 1},
    };
    for (const Case& c : cases) {
        CBattleUnit* player = Put(c.race, c.x, 2);
        // Both globals follow the new unit, because every case creates its own player and deletes
        // it at the end.
        g_PlayerUnit = g_CameraTargetUnit = player;
        g_BtData.playerNum = c.party;
        scene->flags = c.revealed ? kSceneFloorRevealed : 0;
        scene->RefreshVisibility();
        EXPECT_EQ(Field().enemyMarkRadius, c.sight) << c.name;
        delete player;
    }
}

// Standing at the room's edge, the player sees all of the room and one cell into the passage. (5,
// 2) is two cells off and stays unseen, as does the other room.
TEST_F(SceneVisibilityTest, RefreshRevealsTheMapAroundAndTheRoom)
{
    Put(RACE_KAEDE, 3, 2);
    scene->RefreshVisibility();
    EXPECT_NE(Tile(1, 1).seen, 0);  // the whole room
    EXPECT_NE(Tile(4, 2).seen, 0);  // one around
    EXPECT_EQ(Tile(5, 2).seen, 0);
    EXPECT_EQ(Tile(12, 2).seen, 0);
}

// A trap is revealed when the player stands on it or when the scene shows all traps. Dormant
// overrules both.
TEST_F(SceneVisibilityTest, TrapsAreRevealedUnderfootUnlessDormant)
{
    Put(RACE_KAEDE, 6, 2);
    struct Case {
        const char* name;
        int32_t x;
        int32_t trapFlags;
        int32_t sceneFlags;
        bool revealed;
    };
    const Case cases[] = {
        {"underfoot", 6, 0, 0, true},
        {"dormant underfoot", 6, kStateDormant, 0, false},
        {"elsewhere", 9, 0, 0, false},
        {"elsewhere, all traps shown", 9, 0, kSceneTrapsRevealed, true},
        {"dormant, all traps shown", 9, kStateDormant, kSceneTrapsRevealed, false},
    };
    for (const Case& c : cases) {
        CBattleUnit* trap = CreateBattleUnit(8010);
        trap->SetCell(c.x, 2);
        // Overwrites all flags, so the trap does not start out revealed.
        trap->state.flags = c.trapFlags;
        scene->flags = c.sceneFlags;
        scene->RefreshVisibility();
        EXPECT_EQ((trap->state.flags & kStateRevealed) != 0, c.revealed) << c.name;
        // A trap is made anew for each case, since a revealed one would keep its flag.
        delete trap;
    }
}

// Item and trap lie in the far room, out of the player's sight, so their marks can only come from
// the switch. Switching back clears them along with the tiles.
TEST_F(SceneVisibilityTest, MapRevealSwitchShowsAndHidesObjects)
{
    Put(RACE_KAEDE, 2, 2);
    CBattleUnit* item = CreateBattleUnit(1010);
    item->SetCell(12, 2);
    CBattleUnit* trap = CreateBattleUnit(8010);
    trap->SetCell(11, 2);

    scene->SetMapRevealed(true, true);
    EXPECT_TRUE(scene->flags & kSceneFloorRevealed);
    EXPECT_NE(Tile(13, 3).seen, 0);
    EXPECT_NE(item->item.flags & 0x4000, 0u);
    EXPECT_NE(trap->state.flags & kStateRevealed, 0);

    scene->SetMapRevealed(false, false);
    EXPECT_FALSE(scene->flags & kSceneFloorRevealed);
    // Tile (13, 3) is in the far room and is forgotten, while the room around the player is
    // refreshed within the same call.
    EXPECT_EQ(Tile(13, 3).seen, 0);
    EXPECT_EQ(item->item.flags & 0x4000, 0u);
    EXPECT_EQ(trap->state.flags & kStateRevealed, 0);
    // What the player stands by is seen again at once.
    EXPECT_NE(Tile(1, 1).seen, 0);
}

class SceneDrawTest : public SceneVisibilityTest {
protected:
    // Draw needs a device. If none can be made, the failed assertion keeps the test body from
    // running.
    void SetUp() override { ASSERT_TRUE(MakeHeadlessDevice(64, 48, true)); }
    void TearDown() override { ReleaseHeadlessDevice(); }
};

// The range that sets the sight value also limits what is drawn: 2 cells for a party of two, 1 for
// race 10 alone. All distances stay inside the passage, 6 + 3 = 9 being the farthest.
TEST_F(SceneDrawTest, APassageShowsUnitsWithinTheBaseRange)
{
    struct Case {
        const char* name;
        int32_t party;
        int32_t distance;
        bool shown;
    };
    const Case cases[] = {
        {"party of two, 2 cells", 2, 2, true},
        {"party of two, 3 cells", 2, 3, false},
        {"race 10 alone, 1 cell", 1, 1, true},
        {"race 10 alone, 2 cells", 1, 2, false},
    };
    CBattleUnit* player = Put(RACE_KAEDE, 6, 2);
    for (const Case& c : cases) {
        g_BtData.playerNum = c.party;
        CBattleUnit* enemy = Put(110, 6 + c.distance, 2);
        EXPECT_EQ(scene->Draw(), 1);
        EXPECT_EQ(enemy->visible, c.shown) << c.name;
        EXPECT_TRUE(player->visible);
        delete enemy;
    }
}

// Revealing the floor raises the mark radius to 1000, but units are drawn by room all the same.
// The minimap may show what the scene hides.
TEST_F(SceneDrawTest, AUnitInAnotherRoomStaysHiddenOnARevealedFloor)
{
    Put(RACE_KAEDE, 2, 2);
    CBattleUnit* near = Put(110, 3, 1);
    CBattleUnit* other = Put(110, 12, 2);
    scene->flags = kSceneFloorRevealed;
    scene->Draw();
    EXPECT_EQ(Field().enemyMarkRadius, 1000);
    EXPECT_TRUE(near->visible);
    EXPECT_FALSE(other->visible);
}

// The minimap marks by the sight range the draw leaves on the field, not by
// the fades: only a lurker creeping up on the player stays off it.
TEST_F(SceneDrawTest, TheMinimapMarksCreaturesTheDrawFadesOutButALurker)
{
    CBattleUnit* player = Put(RACE_KAEDE, 1, 2);
    CBattleUnit* inRoom = Put(110, 3, 3);
    CBattleUnit* otherRoom = Put(110, 13, 1);
    CBattleUnit* lurker = Put(RACE_NURARIHYON, 2, 2);
    CBattleUnit* farLurker = Put(RACE_NURARIHYON, 12, 2);
    // With the map hidden, the far lurker goes unmarked for its distance, 11 columns against a
    // sight of 4, and the near one because it lurks.
    const struct {
        const char* name;
        const CBattleUnit* unit;
        bool markedHidden;   // map hidden
        bool markedRevealed; // map revealed
    } cases[] = {
        {"in the player's room", inRoom, true, true},
        {"in another room", otherRoom, false, true},
        {"a lurker beside the player", lurker, false, true},
        {"a lurker in another room", farLurker, false, true},
    };
    for (const bool revealed : {false, true}) {
        scene->flags = revealed ? kSceneFloorRevealed : 0;
        // Has to come before the marks are asked for, as it sets both the lurking state and the
        // radius they depend on.
        scene->Draw();
        // Revealing the map ends the lurking, which is why the near lurker gets its mark in the
        // second round.
        EXPECT_EQ(lurker->lurking, !revealed);
        EXPECT_FALSE(farLurker->lurking);
        for (const auto& c : cases)
            EXPECT_EQ(MinimapMarkOf(*c.unit, player, Field().enemyMarkRadius).shown,
                      revealed ? c.markedRevealed : c.markedHidden)
                << c.name << (revealed ? ", map revealed" : ", map hidden");
    }
}

// The setting flips when the key goes down, not while it is held and not on release: 1, 1, 1 for
// the first press, then 0, 0 for the second.
TEST_F(SceneDrawTest, F2TogglesTheLabelsOncePerPress)
{
    Put(RACE_KAEDE, 2, 2);
    g_BtlTextVisible = 0;
    const struct {
        bool held;
        int32_t setting;
    } frames[] = {{true, 1}, {true, 1}, {false, 1}, {true, 0}, {false, 0}};
    for (const auto& frame : frames) {
        NextInputFrame();
        Hold(DIK_F2, frame.held);
        // Drawn twice in a frame, as a capture does.
        scene->Draw();
        // The second draw sees the same key state and must not flip the setting back.
        scene->Draw();
        EXPECT_EQ(g_BtlTextVisible, frame.setting);
        EXPECT_EQ(Field().showHpLabels, frame.setting != 0);
    }
    // Tab shows the labels while it is held, even though the setting was left at 0.
    Hold(DIK_TAB);
    scene->Draw();
    EXPECT_TRUE(Field().showHpLabels);
}

// The exit as a fresh floor gets it: placed by the stage script in a room
// the player has not seen, hidden; once the player stands in that room it is
// revealed and its marker glows.
TEST_F(SceneDrawTest, TheExitsMarkerGlowsOnceThePlayerSeesItsRoom)
{
    const std::vector<TRAPINFO> traps = g_BtData.traps;
    g_BtData.traps = {{TRAP_EXIT, 1, -1, 0}};
    SetUnitInfo(TRAP_EXIT, 3);
    // Writes to the last entry, so it has to follow SetUnitInfo directly, before another unit's
    // data is added.
    g_BtData.units.back().markerType = 10004;
    CBattleUnit* player = Put(RACE_KAEDE, 2, 2);
    // Loading is switched on just around the placing, and the marker is asserted below because the
    // glow checks depend on it.
    SetModelLoading(true);
    SetTrapUnit(TRAP_EXIT, 12, 2, 1, nullptr);
    SetModelLoading(false);
    CBattleUnit* exit = static_cast<CBattleUnit*>(g_UnitList.back());
    ASSERT_EQ(exit->Id(), TRAP_EXIT);
    ASSERT_NE(exit->marker, nullptr);
    constexpr int32_t kMarkerLayer = 2;
    // Plays one second in 10 steps of 0.1, time enough for the marker to give off particles.
    // Visibility is refreshed before each draw, as the draw goes by what has been revealed.
    const auto play = [&] {
        for (int frame = 0; frame < 10; ++frame) {
            scene->RefreshVisibility();
            scene->Draw();
            Field().Update(0.1);
        }
    };
    play();
    EXPECT_EQ(exit->state.flags & kStateRevealed, 0);
    EXPECT_FALSE(exit->visible);
    EXPECT_EQ(m_effects.LiveCount(kMarkerLayer), 0) << "a hidden exit gives itself away by no particle";

    // The first column of room 2, one cell from the exit, so the whole room comes into sight.
    player->SetCell(11, 2);
    play();
    EXPECT_NE(exit->state.flags & kStateRevealed, 0);
    EXPECT_TRUE(exit->visible);
    EXPECT_GT(m_effects.LiveCount(kMarkerLayer), 0);
    EXPECT_TRUE(MinimapMarkOf(*exit, player, Field().enemyMarkRadius).shown);
    g_BtData.traps = traps;
}

} // namespace
