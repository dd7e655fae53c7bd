/*
 * Creates battle fields from tiny meshes and hand-written floors and checks the scenery, the
 * restoring of a save, the hole, the camera and the minimap marks. A field shows much of its state
 * through globals: the current map, the scenery list, the environment and the grid lines. The
 * tests therefore call the field and then read those globals. Meshes have to be written before the
 * field is created or its scenery built, since the names found on disk decide what is placed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/field/BtField.h"
#include "dungeon/field/FieldUnits.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "render/Easing.h"
#include "engine/system/Random.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// One floor square of 5 x 5 around the origin, facing up.
const char kPiece[] = R"(xof 0303txt 0032
Frame Piece {
 Mesh Square {
  4; -2.5;0;2.5;, 2.5;0;2.5;, 2.5;0;-2.5;, -2.5;0;-2.5;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 4; 0;1;0;, 0;1;0;, 0;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;; }
  MeshMaterialList { 1; 2; 0,0; Material Stone { 0.5;0.5;0.5;1;; 1; 0;0;0;; 0;0;0;; } }
 }
}
)";

// The closing 40 is the camera distance that the first test expects in the environment, the
// targets and the follow camera.
const char kEnvironment[] = "@camera 0 0 0 0 60 40\n";

class BattleFieldTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        g_FieldEnv = SFieldEnv();
        m_field = new CBattleField;
    }
    void TearDown() override
    {
        // Units stand on tiles of the field's map, so they go before the field that owns it.
        DeleteAllUnits();
        delete m_field;
        g_FieldEnv = SFieldEnv();
        D3DApplicationFixture::TearDown();
    }

    // Each name gets the same square, because the tests tell pieces apart by their file names and
    // not by their shape.
    void WriteMesh(const std::string& name) { m_folders.root.Write("program/mesh/map/" + name + ".x", kPiece); }

    // How many listed scenery pieces were loaded from each mesh name.
    static std::map<std::string, int> PiecesByName()
    {
        std::map<std::string, int> counts;
        for (const CFieldMap* piece : g_FieldSceneryList) {
            const std::string& path = piece->Name();
            // Both kinds of separator are accepted. Without any, npos + 1 wraps to 0 and the whole
            // path is used as the name.
            const size_t slash = path.find_last_of("\\/");
            counts[path.substr(slash + 1)]++;
        }
        return counts;
    }

    CBattleField* m_field = nullptr;
};

TEST_F(BattleFieldTest, AMeshOfTheStageNameIsTheWholeFieldAndKeepsItsEnvironment)
{
    WriteMesh("court");
    m_folders.root.Write("program/mesh/map/court_env.txt", kEnvironment);
    SeededRandom seeded(5);
    // A copy of the generator is kept; an unchanged w afterwards shows that creating this field
    // drew no random numbers.
    const CRandom before = g_Random;
    const RogueMapParam param{4, 4, 1, 1, 2, 2, 2, 4, 8, 8, 10, 10, 4, 4};
    ASSERT_TRUE(m_field->CreateMap("court", param));
    EXPECT_EQ(m_field->map, nullptr);
    EXPECT_EQ(g_CurrentMap, nullptr);
    EXPECT_EQ(g_Random.w, before.w); // no floor was generated
    EXPECT_EQ(PiecesByName(), (std::map<std::string, int>{{"court.x", 1}}));

    // On a fixed field there is no scenery to build, so the result is false, and the environment
    // read from the field's own text must survive the call.
    EXPECT_FALSE(m_field->BuildScenery("court", -1));
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraDistance, 40.0f);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogReferenceDistance, 40.0f);
    EXPECT_FLOAT_EQ(m_field->target.cameraDistance, 40.0f);
    EXPECT_FLOAT_EQ(m_field->kept.cameraDistance, 40.0f);
    EXPECT_FLOAT_EQ(m_field->followCamera.distance, 40.0f) << "the camera follows at the field's distance";

    m_field->Clear();
    EXPECT_TRUE(g_FieldSceneryList.empty());
}

TEST_F(BattleFieldTest, ASavedFloorIsRestoredOrOnAFixedFieldCheckedAndSkipped)
{
    WriteMesh("court");
    ASSERT_TRUE(m_field->CreateSingleRoomMap("f", 4, 2, TilesFromRows({"#...", "#..."})));
    SaveData save;
    ASSERT_TRUE(m_field->map->SaveRogueMap(&save));
    std::vector<BYTE> blob = save.data;
    blob.push_back(0x5A); // what the caller reads next
    const BYTE* begin = blob.data();
    const BYTE* end = begin + blob.size();
    // The extra byte is not part of the map. Reading has to stop exactly in front of it, so that
    // the caller can go on from there.
    const BYTE* afterMap = end - 1;
    std::vector<BYTE> damaged = blob;
    damaged[4] = 0x7F; // the map's width
    // For a fixed field the saved map is still read, to find where the next data begins, but no
    // map is kept. Damaged bytes fail in both cases: the result is null, and not even the fixed
    // field's mesh is placed.
    const struct {
        const char* name;
        const std::vector<BYTE>* bytes;
        bool restored;
        bool randomFloor;
        int fixedPieces;
    } kCases[] = {
        {"f", &blob, true, true, 0},
        {"court", &blob, true, false, 1},
        {"f", &damaged, false, false, 0},
        {"court", &damaged, false, false, 0},
    };
    // One field serves all cases, so each call must also clear away what the last one left. The
    // third case, for example, expects the court piece of the second to be gone.
    for (const auto& c : kCases) {
        const BYTE* from = c.bytes->data();
        const BYTE* after = m_field->CreateMapFromSave(c.name, from, from + c.bytes->size());
        EXPECT_EQ(after, c.restored ? from + (afterMap - begin) : nullptr) << c.name;
        EXPECT_EQ(m_field->map != nullptr, c.randomFloor) << c.name;
        EXPECT_EQ(g_CurrentMap, m_field->map) << c.name;
        // Indexing a missing name yields 0, which suits the cases without a fixed piece.
        EXPECT_EQ(PiecesByName()["court.x"], c.fixedPieces) << c.name;
        if (c.randomFloor) {
            EXPECT_EQ(m_field->map->TileAt(0, 0)->kind, 1) << "the wall came back";
        }
    }
}

TEST_F(BattleFieldTest, ScenerySetsAPieceOnEveryCellThatHasOneAndWaterEveryThirdCell)
{
    // Piece style; a wall piece only for rock (14, two variants), no corridor
    // pieces but the style's mark.
    for (const char* name : {"f_bg01a", "f_05a", "f_14a", "f_14b", "f_water01a"})
        WriteMesh(name);
    // 4 x 2: a wall at the left of each row, then room.
    ASSERT_TRUE(m_field->CreateSingleRoomMap("f", 4, 2, TilesFromRows({"#...", "#..."})));
    ASSERT_NE(m_field->map, nullptr);
    EXPECT_EQ(g_CurrentMap, m_field->map);
    SeededRandom seeded(9);
    ASSERT_TRUE(m_field->BuildScenery("f", 128));

    const std::map<std::string, int> pieces = PiecesByName();
    // The ring is 14 x 12 cells around the 4 x 2 map: 160 rock cells; the
    // two walls have open ground to their right (code 4, no piece).
    EXPECT_EQ(pieces.at("f_05a.x"), 6);
    // Which of the two variants a rock cell gets is left to chance, so just their sum is fixed;
    // the next line makes sure the second one is used too.
    EXPECT_EQ(pieces.at("f_14a.x") + pieces.at("f_14b.x"), 160);
    EXPECT_GT(pieces.at("f_14b.x"), 0);
    // Rows -5, -2, 1, 4 and columns -5, -2, 1, 4, 7 (of -5 .. 8).
    EXPECT_EQ(pieces.at("f_water01a.x"), 20);
    EXPECT_EQ(pieces.count("f_bg01a.x"), 0u);
    EXPECT_NE(m_field->map->mapTexture, nullptr); // the minimap
    // The room's outline and the lines between its cells: three tops, six
    // rights, six bottoms and the two lefts against the wall.
    EXPECT_EQ(g_GridLines.size(), 2u * 17u);

    m_field->Clear();
    EXPECT_EQ(g_CurrentMap, nullptr);
    EXPECT_EQ(m_field->map, nullptr);
    EXPECT_TRUE(g_FieldSceneryList.empty());
    // Capacity is checked instead of size, so the storage itself must be released and not merely
    // emptied.
    EXPECT_EQ(g_GridLines.capacity(), 0u) << "the floor's grid lines go with it";
}

TEST_F(BattleFieldTest, TheHoleFadesInOverAQuarterSecondAndOutAgain)
{
    // The fade moves by dt and is held between 0 and 0.25. From 0.2 a step of 0.1 would reach 0.3
    // and stops at 0.25; going down, 0.25 - 0.2 leaves 0.05, and the next 0.2 ends at 0 instead of
    // below it.
    const struct {
        bool on;
        double dt, fade;
    } kSteps[] = {
        {true, 0.1, 0.1}, {false, 0.1, 0.0}, {true, 0.1, 0.1}, {true, 0.1, 0.2},
        {true, 0.1, 0.25}, {true, 1.0, 0.25}, {false, 0.2, 0.05}, {false, 0.2, 0.0},
    };
    for (const auto& step : kSteps) {
        m_field->holeOn = step.on;
        m_field->Update(step.dt);
        EXPECT_NEAR(m_field->holeFade, step.fade, 1e-9);
    }
}

TEST_F(BattleFieldTest, ACameraTargetCancelsATimedCameraMoveInTheNextFrame)
{
    ASSERT_TRUE(m_field->CreateSingleRoomMap("room", 4, 4, TilesFromRows({"....", "....", "....", "...."})));
    // The range is made wide so that it does not limit the first camera positions; the end of the
    // test narrows it on purpose.
    g_FieldEnv.cameraPositionMin = {-100.0f, -100.0f, -100.0f};
    g_FieldEnv.cameraPositionMax = {100.0f, 100.0f, 100.0f};
    m_field->SetCameraAt({50.0f, 0.0f, 50.0f}, 2.0, SinEase);
    m_field->SetCameraDis(150.0f, 2.0, SinEase);
    m_field->Update(0.1);
    // After 0.1 of 2 seconds the move is under way but far from done, so there is something for
    // the unit to cancel.
    EXPECT_GT(g_FieldEnv.cameraTarget.x, 0.0f);

    auto* unit = new CBattleUnit(110);
    unit->SetCell(2, 3);
    g_CameraTargetUnit = unit;
    m_field->Update(0.1);
    // Cells are 5 units wide and rows run towards negative z, so cell (2, 3) lies at x = 10 and z
    // = -15. The camera is there at once, without easing.
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraTarget.x, 10.0f);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraTarget.z, -15.0f);
    // Neither the timed position nor the timed distance may still be running.
    EXPECT_FALSE(m_field->IsWait());
    EXPECT_FLOAT_EQ(g_FieldRender.focus.x, 10.0f);

    // The look-at point stays inside the camera range.
    g_FieldEnv.cameraPositionMax.x = 4.0f;
    // The unit is still at x = 10, but the camera stops at the new limit of 4.
    m_field->Update(0.1);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraTarget.x, 4.0f);
    delete unit;
    // Deleting the unit must also clear the camera target, or the next frame would follow a
    // dangling pointer.
    EXPECT_EQ(g_CameraTargetUnit, nullptr);
    g_FieldRender.focus = {kNoFocus, kNoFocus, kNoFocus};
}

TEST_F(BattleFieldTest, MinimapMarksShowWhatThePlayerKnowsOf)
{
    // Two rooms side by side, a passage between them.
    ASSERT_TRUE(m_field->CreateSingleRoomMap("room", 9, 1, TilesFromRows({"...+++..."})));
    // The map is created as a single room, so the right-hand cells are given another room number
    // to make them a room of their own.
    for (int x = 6; x < 9; ++x)
        m_field->map->TileAt(x, 0)->room = 2;
    auto* player = new CBattleUnit(10);
    player->SetCell(0, 0);
    const auto at = [](int32_t id, int32_t x) {
        auto* unit = new CBattleUnit(id);
        unit->SetCell(x, 0);
        return unit;
    };
    CBattleUnit* sameRoom = at(110, 2);
    CBattleUnit* fadedOut = at(130, 1); // next to the player, its figure faded by the scene
    // The figure's visibility is the scene's affair; the mark depends on where the unit stands, so
    // this one is still shown.
    fadedOut->SetVisible(false, false);
    // Three tiles from the player at x = 0: hidden with a radius of 1, shown with exactly 3, so
    // the range includes its limit.
    CBattleUnit* near = at(110, 3);  // in the passage, three tiles away
    CBattleUnit* far = at(110, 6);   // in the other room
    far->SetVisible(false, false);   // the scene fades out the other room
    CBattleUnit* lurker = at(280, 1); // creeping up beside the player
    lurker->SetVisible(false, false);
    // This flag is what hides the mark. The other unit of id 280 stands in the same room without
    // it and is shown, which rules out the id as the reason.
    lurker->lurking = true;
    CBattleUnit* farLurker = at(280, 2); // in the room, but not creeping up
    CBattleUnit* seenItem = at(1000, 7);
    // Bit 0x4000 is what separates the two items here: the one that has it is marked, the other is
    // not, although both lie outside the player's room.
    seenItem->item.flags = 0x4000;
    CBattleUnit* unseenItem = at(1000, 8);
    CBattleUnit* exit = at(8620, 8);
    exit->state.flags = kStateRevealed;
    CBattleUnit* trap = at(8000, 7);
    trap->state.flags = kStateRevealed;
    CBattleUnit* hiddenTrap = at(8010, 6);
    CBattleUnit* other = at(9000, 5);
    constexpr int32_t kRevealed = 1000; // the sight range of a revealed floor
    // Colour and size are expected for hidden marks as well, because they are filled in whether or
    // not the mark is shown.
    const struct {
        const char* name;
        const CBattleUnit* unit;
        int32_t radius;
        MinimapMark mark;
    } kCases[] = {
        {"the player", player, 1, {true, 0xFFFFFFFF, 1.0f}},
        {"in the player's room", sameRoom, 1, {true, 0xFFFF0000, 1.0f}},
        {"in the player's room, faded out", fadedOut, 1, {true, 0xFFFF0000, 1.0f}},
        {"in the passage, out of range", near, 1, {false, 0xFFFF0000, 1.0f}},
        {"in the passage, in range", near, 3, {true, 0xFFFF0000, 1.0f}},
        {"in another room, map hidden", far, 4, {false, 0xFFFF0000, 1.0f}},
        {"in another room, map revealed", far, kRevealed, {true, 0xFFFF0000, 1.0f}},
        {"a lurker beside the player", lurker, 4, {false, 0xFFFF0000, 1.0f}},
        {"a lurker not creeping up", farLurker, 4, {true, 0xFFFF0000, 1.0f}},
        {"a seen item", seenItem, 1, {true, 0xFFFFFF00, 0.75f}},
        {"an unseen item", unseenItem, 1, {false, 0xFFFFFF00, 0.75f}},
        {"a revealed exit", exit, 1, {true, 0xFF00FF00, 1.0f}},
        {"a revealed trap", trap, 1, {true, 0xFF00FF00, 0.75f}},
        {"a hidden trap", hiddenTrap, 1, {false, 0xFF00FF00, 0.75f}},
        {"anything else", other, 1, {true, 0xFFFF0000, 1.0f}},
    };
    for (const auto& c : kCases) {
        const MinimapMark mark = MinimapMarkOf(*c.unit, player, c.radius);
        EXPECT_EQ(mark.shown, c.mark.shown) << c.name;
        EXPECT_EQ(mark.colour, c.mark.colour) << c.name;
        EXPECT_FLOAT_EQ(mark.size, c.mark.size) << c.name;
        // Without a player every unit is marked.
        EXPECT_TRUE(MinimapMarkOf(*c.unit, nullptr, 1).shown) << c.name;
    }
    DeleteAllUnits();
}

} // namespace
