/*
 * Creates battle units on a headless device and checks what each one loads, shares and lets go:
 * sprites, meshes placed in the field, trap markers and costumes. The fixture writes small
 * stand-alone sprite and picture files into the program folder and replaces the global unit table,
 * so a test picks a unit's look by the definition it adds before calling CreateBattleUnit. Created
 * units join the global list g_UnitList and stay there until deleted. The tables, queries and
 * registries used here are global too, so whatever a test installs or changes has to be put back
 * before the next one runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/FirstBossMesh.h"
#include "effects/BossMesh.h"
#include "effects/Registry.h"
#include "core/Settings.h"
#include "dungeon/unit/UnitResources.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/gfx/XFileHierarchy.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteData.h"
#include "gamedata/BtData.h"
#include "render/FieldMap.h"
#include "render/Model.h"
#include "render/VertexMgr.h"
#include "tests/dungeon/unit/UnitFixture.h"
#include "tests/engine/gfx/SpriteBytes.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// Units over a headless device, with sprite files and the shared pictures
// in the program folder.
class UnitModel : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ASSERT_TRUE(InitGdiplus());
        for (const char* folder : {"sprite/unit", "bmp/battle"})
            std::filesystem::create_directories(m_folders.Program(folder));
        // Opaque white for every pixel; the tests ask whether a picture is loaded, not what it
        // shows.
        const auto white = [](int, int) { return 0xFFFFFFFFu; };
        WritePicture("sprite/parts.png", 4, 2, white);
        WritePicture("sprite/unit/parts.png", 4, 2, white);
        WritePicture("bmp/battle/shadow.png", 4, 4, white);
        WritePicture("bmp/battle/bad-status.png", 4, 4, white);
        // Both files hold the same bytes, so a test can tell the two sprites apart only by file
        // name, which is what SpriteName returns.
        for (const char* name : {"figure", "unit/ch012"}) {
            const std::vector<uint8_t> bytes = SpriteBytes{}.Build();
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete before a unit loads it. Binary mode keeps newline bytes in the sprite data
            // from being translated.
            std::ofstream(m_folders.Program(std::string("sprite/") + name + ".spr"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        m_units = g_BtData.units;
        m_items = g_BtData.items;
        m_tools = g_BtData.tools;
        m_race = g_BtData.player.race;
        // 130 names a sprite that is not written above, which makes it the load failure case. 10
        // and 110 leave the name to MakeUnitInfo's default and so share one sprite file.
        g_BtData.units = {MakeUnitInfo(10), MakeUnitInfo(110), MakeUnitInfo(130, "absent")};
    }

    // Units go first, while the tables, sprites and device they were built on are still there. The
    // sprites follow before GDI+ and the device shut down. SetModelLoading(true) undoes the test
    // that switches loading off, even if that test stopped early at a failed assertion.
    void TearDown() override
    {
        DeleteAllUnits();
        SetModelLoading(true);
        g_BtData.units = m_units;
        g_BtData.items = m_items;
        g_BtData.tools = m_tools;
        g_BtData.player.race = m_race;
        DeleteAllSprites();
        ShutdownGdiplus();
        D3DApplicationFixture::TearDown();
    }

    // The sample's skinned bar as the mesh "turning_bar".
    void CopyTurningBar()
    {
        // TAMARO_FIXTURES must be set, because a std::string cannot be built from a null pointer.
        // copy_file throws when the target already exists, so call this once per program folder.
        std::filesystem::create_directories(m_folders.Program("mesh"));
        std::filesystem::copy_file(std::string(std::getenv("TAMARO_FIXTURES")) +
                                       "/../../sample/archives/mesh.pak/mesh/turning_bar.x",
                                   m_folders.Program("mesh/turning_bar.x"));
    }

    static std::string SpriteName(const CBattleUnit* unit)
    {
        // A unit without a sprite and a sprite without data both give an empty name, so a
        // comparison fails with a readable message instead of a crash. The unit itself must not be
        // null.
        return unit->sprite != nullptr && unit->sprite->m_data != nullptr ? unit->sprite->m_data->m_fileName : "";
    }

private:
    // The global tables as they stood before the test, filled by SetUp and written back by
    // TearDown.
    std::vector<UNITINFO> m_units;
    std::vector<ITEMINFO> m_items;
    std::vector<BtItem> m_tools;
    int32_t m_race = 0;
};

TEST_F(UnitModel, SpritesLoadAndAMissingOneDropsTheUnit)
{
    CBattleUnit* enemy = CreateBattleUnit(110);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->sprite, nullptr);
    EXPECT_EQ(enemy->sprite->m_unitSize, 256.0f);
    EXPECT_EQ(enemy->sprite->m_group, kUnitSpriteGroup) << "not the frame tick's";

    EXPECT_EQ(CreateBattleUnit(130), nullptr) << "no sprite file";
    // Only 110 is listed: a unit refused for its missing sprite leaves no entry behind.
    EXPECT_EQ(g_UnitList.size(), 1u);
    // With loading off, the same definition that was refused above gives a unit with a null
    // sprite, so code that uses units has to allow for that.
    SetModelLoading(false);
    CBattleUnit* kept = CreateBattleUnit(130);
    ASSERT_NE(kept, nullptr) << "kept while a save loads";
    EXPECT_EQ(kept->sprite, nullptr);
}

TEST_F(UnitModel, MeshesArePlacedFieldObjects)
{
    CopyTurningBar();
    // The third argument 2 makes the name a mesh under the mesh folder instead of a sprite.
    // Definition 140 has no such file and is the failing twin.
    g_BtData.units.push_back(MakeUnitInfo(120, "turning_bar", 2));
    g_BtData.units.push_back(MakeUnitInfo(140, "no_such_mesh", 2));
    CBattleUnit* unit = CreateBattleUnit(120);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->mesh, nullptr);
    EXPECT_NE(unit->mesh->Model(), nullptr);
    const std::vector<CFieldMap*>& maps = FieldMaps();
    EXPECT_NE(std::find(maps.begin(), maps.end(), unit->mesh), maps.end()) << "drawn with the field";
    // Kept only as an address to search for. Once the unit is deleted the object is gone, and
    // nothing may be read through this pointer.
    const CFieldMap* mesh = unit->mesh;
    delete unit;
    EXPECT_EQ(std::find(FieldMaps().begin(), FieldMaps().end(), mesh), FieldMaps().end()) << "released with the unit";
    EXPECT_EQ(CreateBattleUnit(140), nullptr);
    // An empty list shows that the failed mesh unit left no half-made field object to be drawn.
    EXPECT_TRUE(FieldMaps().empty());
}

// On shader devices the field build leaves a mesh whose declaration no
// vertex format names (tangents at its end); the unit's fade still reaches
// every vertex.
TEST_F(UnitModel, AMeshUnitOutOfSightFadesOut)
{
    std::filesystem::create_directories(m_folders.Program("mesh"));
    // One triangle as a text .x file: three vertices, then one face using vertices 0, 1 and 2.
    std::ofstream(m_folders.Program("mesh/tri.x"), std::ios::binary)
        << "xof 0303txt 0032\nFrame Body {\n Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n}\n";
    g_BtData.units.push_back(MakeUnitInfo(120, "tri", 2));
    CBattleUnit* unit = CreateBattleUnit(120);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->mesh, nullptr);
    // The mesh need not hang on the root frame, so walk down the first children until a frame has
    // a container.
    D3DXFRAME* frame = unit->mesh->Model()->Object()->root;
    while (frame != nullptr && frame->pMeshContainer == nullptr)
        frame = frame->pFrameFirstChild;
    ASSERT_NE(frame, nullptr);
    auto* container = static_cast<XMeshContainer*>(frame->pMeshContainer);
    ID3DXMesh* mesh = container->MeshData.pMesh;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(mesh->GetDeclaration(declaration), D3D_OK);
    // The length leaves out the end marker, so declaration[length] is the marker's own slot. The
    // tangent overwrites it and a new marker follows.
    const UINT length = D3DXGetDeclLength(declaration);
    // The offset is the old vertex size, which puts the tangent right behind the existing data. A
    // 32-byte vertex, for example, would get it at offset 32 and grow to 44 bytes.
    declaration[length] = {0, static_cast<WORD>(mesh->GetNumBytesPerVertex()), D3DDECLTYPE_FLOAT3, 0,
                           D3DDECLUSAGE_TANGENT, 0};
    declaration[length + 1] = D3DDECL_END();
    ID3DXMesh* grown = nullptr;
    ASSERT_EQ(mesh->CloneMesh(mesh->GetOptions(), declaration, nullptr, &grown), D3D_OK);
    // Zero means that no FVF code describes the layout. Without this the test would not reach the
    // case it is for.
    ASSERT_EQ(grown->GetFVF(), 0u);
    // The container's reference moves from the old mesh to the clone: the old one is released
    // here, and the clone's own reference is handed over without an AddRef.
    mesh->Release();
    container->MeshData.pMesh = grown;
    // Colours held for the old mesh must not be used on the clone, so the list is emptied and the
    // alpha starts again at opaque.
    container->originalColours.clear();
    container->alpha = 255;

    unit->fadeDuration = 0.5;
    unit->SetVisible(true, true);
    unit->Update(0.0);
    EXPECT_EQ(container->alpha, 255);
    unit->SetVisible(false, false);
    unit->Update(0.25);
    // Half of the 0.5 s fade has passed: 255 * 0.5 = 127.5, and the tolerance of 1 allows either
    // rounding. The second quarter second ends at exactly 0.
    EXPECT_NEAR(container->alpha, 127, 1);
    unit->Update(0.25);
    EXPECT_EQ(container->alpha, 0);
}

TEST_F(UnitModel, FireIsBreathedByTheFirstBossDrawnAsALoadedMesh)
{
    CopyTurningBar();
    g_BtData.units.push_back(MakeUnitInfo(120, "turning_bar", 2)); // a mesh, but no boss
    g_BtData.units.push_back(MakeUnitInfo(810));                   // a boss drawn as a sprite
    g_BtData.units.push_back(MakeUnitInfo(820, "turning_bar", 2));
    g_BtData.units.push_back(MakeUnitInfo(999, "turning_bar", 2));
    InstallFirstBossMesh();
    ASSERT_NE(CreateBattleUnit(120), nullptr);
    ASSERT_NE(CreateBattleUnit(810), nullptr);
    // Neither unit qualifies: 120 has a mesh but is no boss, and 810 is a boss without a mesh.
    EXPECT_EQ(FirstBossMesh(), nullptr);
    CBattleUnit* boss = CreateBattleUnit(820);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(CreateBattleUnit(999), nullptr);
    // 820 and 999 both qualify, and the one created earlier wins.
    EXPECT_EQ(FirstBossMesh(), boss->mesh->Model()->Object());
    delete boss;
    // The answer is not remembered from the earlier call: with 820 deleted, the search reaches
    // 999.
    EXPECT_NE(FirstBossMesh(), nullptr) << "the next boss in the list";
    // The query is global, so it is taken out before the next test.
    SetFirstBossMeshQuery(nullptr);
}

TEST_F(UnitModel, TrapsGlowAsMarkers)
{
    for (int32_t type : {10001, 10004, 99}) {
        UNITINFO trap = MakeUnitInfo(8010, "", 3);
        trap.markerType = type;
        // Each pass replaces the whole table, so the unit is deleted at the end of the pass,
        // before its definition goes.
        g_BtData.units = {trap};
        CBattleUnit* unit = CreateBattleUnit(8010);
        ASSERT_NE(unit, nullptr) << type;
        EXPECT_NE(unit->marker, nullptr) << type;
        EXPECT_EQ(unit->sprite, nullptr);
        delete unit;
    }
}

// The live particles a layer's batcher holds.
int LiveParticles(int layer)
{
    // A layer without a batcher counts as holding none. Otherwise the slots in use are all slots
    // less the free ones: 100 slots with 78 free give 22.
    const CVertexMgr* batcher = g_VertexMgrTable[layer];
    return batcher == nullptr ? 0 : batcher->m_pool.Count() - batcher->m_pool.FreeCount();
}

// Two seconds of frames as the floor runs them: the unit, then the effects.
// A marker's rings live 0.5 s, its balls 1.4 s and its circles 1.6 s, so
// about 5, 14 and 3 of them glow at the end.
TEST_F(UnitModel, ATrapUnitRunsItsMarkerAndStopsItWhenDeleted)
{
    InstallEffectRegistry();
    UNITINFO trap = MakeUnitInfo(8010, "", 3);
    trap.markerType = 10001;
    g_BtData.units = {trap};
    CBattleUnit* unit = CreateBattleUnit(8010);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->marker, nullptr);
    constexpr double kFrame = 1.0 / 60.0;
    for (int frame = 0; frame < 120; ++frame) {
        unit->Update(kFrame);
        UpdateAllEffects(kFrame);
    }
    // The marker's clock is driven by the unit's Update: 120 steps of 1/60 s make 2 s, give or
    // take the rounding of the sum.
    EXPECT_NEAR(unit->marker->m_time, 2.0, 1e-9);
    EXPECT_NEAR(LiveParticles(2), 5 + 14 + 3, 2);

    delete unit;
    // Another 2 s outlasts the longest particle life of 1.6 s, so even one emitted just before the
    // delete has died. Anything still glowing would come from a marker that kept emitting.
    for (int frame = 0; frame < 120; ++frame)
        UpdateAllEffects(kFrame);
    EXPECT_EQ(LiveParticles(2), 0) << "nothing emits once the trap is gone";
    // Effects are cleared while the registry is still installed, and only then is it taken away.
    ClearAllEffects();
    SetEffectRegistry(nullptr);
}

TEST_F(UnitModel, ThePlayerWearsTheCostumeOfItsEquipment)
{
    ITEMINFO sword{};
    sword.id = 1270;
    sword.type = 1;
    g_BtData.items = {sword};
    g_BtData.player.race = 10;
    CBattleUnit* plain = CreateBattleUnit(10);
    ASSERT_NE(plain, nullptr);
    // The sprite is chosen when a unit is created. The plain unit was made before the sword was
    // equipped and still has its own sprite when the names are compared.
    g_BtData.tools = {BtItem{1270, kItemEquipped10, 1, 0, {}, 0.0}};
    CBattleUnit* costume = CreateBattleUnit(10);
    ASSERT_NE(costume, nullptr);
    EXPECT_NE(SpriteName(plain), SpriteName(costume));
    EXPECT_NE(SpriteName(costume).find("ch012"), std::string::npos) << SpriteName(costume);
    CBattleUnit* enemy = CreateBattleUnit(110);
    EXPECT_EQ(SpriteName(enemy), SpriteName(plain)) << "only the party wears costumes";
}

TEST_F(UnitModel, TheLastUnitReleasesWhatUnitsShare)
{
    const int32_t screenHeight = g_ScreenHeight;
    // Set before the first unit, because the shared font is sized when it is loaded: 600 / 50 =
    // 12. The checks below do not stop the test, so the old height is put back even when one
    // fails.
    g_ScreenHeight = 600;
    EXPECT_EQ(GetUnitResources().shadow, nullptr);
    CBattleUnit* first = CreateBattleUnit(110);
    CBattleUnit* second = CreateBattleUnit(110);
    EXPECT_NE(GetUnitResources().shadow, nullptr);
    EXPECT_NE(GetUnitResources().badStatus, nullptr);
    EXPECT_NE(GetUnitResources().font, nullptr);
    EXPECT_EQ(GetUnitResources().fontHeight, 12) << "a fiftieth of the screen";
    delete first;
    EXPECT_NE(GetUnitResources().shadow, nullptr) << "one unit is left";
    delete second;
    EXPECT_EQ(GetUnitResources().shadow, nullptr);
    EXPECT_EQ(GetUnitResources().font, nullptr);
    // A new first unit has to load the shared pictures again after the last one released them.
    // TearDown deletes this one.
    CreateBattleUnit(110);
    EXPECT_NE(GetUnitResources().shadow, nullptr) << "loaded again";
    g_ScreenHeight = screenHeight;
}

} // namespace
