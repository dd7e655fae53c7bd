/*
 * Draws field meshes of one material through DrawFieldSubset on the device and checks which
 * textures and which technique the draw ends up with. LoadMap has to come first: it writes the
 * mesh and side text, loads the map and points the camera along +z. DrawMain then draws the map's
 * first entry as the main pass would. The stone tests load the effect themselves, while the pond
 * test gets both effect and reflection target from PrepareFieldTargets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DEffect.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/MaterialEffect.h"
#include "render/field/FieldMaterialDraw.h"
#include "render/field/FieldTargets.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// The triangle has its corners at (0, 0), (0, 1) and (1, 0) at depth 5, so an eye at (0.3, 0.3)
// looks straight into it. The material name must match the one after @material in the side text.
const char* const kStone =
    "xof 0303txt 0032\nFrame F {\nMesh Ground {\n3;\n0;0;5;, 0;1;5;, 1;0;5;;\n1;\n3;0,1,2;;\n"
    "MeshTextureCoords { 3;\n0;0;, 0;1;, 1;0;;\n}\n"
    "MeshMaterialList { 1; 1; 0;\n Material Stone { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { \"wood.png\"; } }\n"
    "}\n}\n}\n";

// A reflecting, normal-mapped pond that fills the whole view from the origin.
const char* const kPond =
    "xof 0303txt 0032\nFrame F {\nMesh Pond {\n4;\n-4;-3;5;, -4;3;5;, 4;3;5;, 4;-3;5;;\n2;\n3;0,1,2;, 3;0,2,3;;\n"
    "MeshTextureCoords { 4;\n0;1;, 0;0;, 1;0;, 1;1;;\n}\n"
    "MeshMaterialList { 1; 2; 0, 0;\n Material Pond { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { \"wood.png\"; } }\n"
    "}\n}\n}\n";

// One field map with its side file, drawn by the field's own routine.
class FieldSubsetDrawTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        g_ShaderEnable = g_BumpEnable = g_ReflectLevel = 1;
        g_FieldReduce = g_ShadowEnable = 0;
        g_D3DApplication->m_presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        // Read as a normal map, 8080FF is a normal pointing straight out of the surface, so it
        // bends nothing. The three pictures are alike; the tests tell them apart by file name.
        for (const char* name : {"wood.png", "n.png", "layer.png"})
            WritePicture(name, 2, 2, [](int, int) { return D3DCOLOR{0xFF8080FF}; });
    }
    void TearDown() override
    {
        // The map is released while the device still exists; the base class takes that down last.
        // It is null if SetUp or the test stopped before LoadMap.
        if (m_map != nullptr)
            m_map->Release();
        g_ShaderEnable = m_saved[0];
        g_BumpEnable = m_saved[1];
        g_ReflectLevel = m_saved[2];
        g_FieldReduce = m_saved[3];
        g_ShadowEnable = m_saved[4];
        D3DApplicationFixture::TearDown();
    }

    // The map of that X text and side text, seen from the eye along +z.
    void LoadMap(const char* mesh, const char* side, const D3DVECTOR& eye)
    {
        std::ofstream(m_folders.Program("map.x"), std::ios::binary) << mesh;
        // Has to share the mesh's base name, since Load receives only the mesh path.
        std::ofstream(m_folders.Program("map.txt"), std::ios::binary) << side;
        m_map = new CFieldMap;
        ASSERT_TRUE(m_map->Load(m_folders.Program("map.x").c_str(), "*", &m_environment, nullptr, false));
        const D3DVECTOR target{eye.x, eye.y, eye.z + 5}, up{0, 1, 0};
        D3D_SetLookAt(&eye, &target, &up);
        // An angle of 1 reaches 5 * tan(0.5), about 2.7, up at depth 5 and about 3.6 sideways. The
        // pond extends 3 and 4, so it covers the whole picture.
        D3D_SetPerspective(1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
        m_map->Model()->Update(0, 0, nullptr);
    }

    void DrawMain()
    {
        ModelContainerMaterials& materials = *m_map->Model()->Data()->containers.at(0);
        // No scene runs here to set the pass, so it is set by hand before the draw.
        g_FieldRender.passFlags = kPassMain;
        Device()->BeginScene();
        D3D_PrepareContainer(materials.frame, materials.container);
        EXPECT_EQ(DrawFieldSubset(*m_map->Model(), materials.container, materials.entries.at(0), nullptr), 1);
        Device()->EndScene();
    }

    CFieldMap* m_map = nullptr;
    SFieldEnv m_environment;
    // Read at construction, before SetUp changes the options. TearDown restores by position, so
    // the order here and there must agree.
    int32_t m_saved[5] = {g_ShaderEnable, g_BumpEnable, g_ReflectLevel, g_FieldReduce, g_ShadowEnable};
};

// A normal-mapped stone with a second layer, drawn through the "NormalMap"
// effect on the device.
class NormalMapSlotTest : public FieldSubsetDrawTest {
protected:
    void SetUp() override
    {
        FieldSubsetDrawTest::SetUp();
        LoadMap(kStone, "@material Stone @normalmap n.png 0.04 @multi layer.png 1 1\n", D3DVECTOR{0.3f, 0.3f, 0});
        g_FieldRender.effect = new MaterialEffect;
        // The path starts at the folder named by the environment variable, which must be set:
        // std::string cannot be made from a null pointer.
        const std::string effect = std::string(std::getenv("TAMARO_FIXTURES")) + "/../../render/effects/NormalMap.fx";
        ASSERT_EQ(g_FieldRender.effect->Load(effect.c_str()), S_OK);
    }
};

TEST_F(NormalMapSlotTest, TheNormalMapHasItsOwnSlotBesideTheSecondLayer)
{
    ModelContainerMaterials& materials = *m_map->Model()->Data()->containers.at(0);
    SModelMaterial& entry = materials.entries.at(0);
    // Kept for comparison: the draw must not replace the second layer's texture with the normal
    // map.
    D3DTexture* layer = materials.container->secondTextures[0];
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(D3D_FilePart(layer->m_fileName.c_str()), "layer.png");

    DrawMain();
    ASSERT_NE(entry.extend->normalMap, nullptr);
    EXPECT_STREQ(D3D_FilePart(entry.extend->normalMap->m_fileName.c_str()), "n.png");
    EXPECT_EQ(materials.container->secondTextures[0], layer);
    EXPECT_EQ(g_FieldRender.effect->kind, kTechniqueParallax);
    EXPECT_EQ(D3DEffect::GetCurrent(), nullptr) << "the technique ends with the draw";

    // The option is read again at the draw: the next one lets go of the normal map loaded before,
    // and the second layer keeps the very same texture.
    g_BumpEnable = 0;
    DrawMain();
    EXPECT_EQ(entry.extend->normalMap, nullptr) << "released while normal mapping is off";
    EXPECT_EQ(materials.container->secondTextures[0], layer);
}

TEST_F(NormalMapSlotTest, AMissingNormalMapTurnsNormalMappingOffForGood)
{
    ModelContainerMaterials& materials = *m_map->Model()->Data()->containers.at(0);
    SModelMaterial& entry = materials.entries.at(0);
    // Changing the name after the map is loaded still has an effect, because the draw is what
    // fetches the normal map.
    entry.extend->normalMapTexture = "missing.png";
    DrawMain();
    EXPECT_EQ(entry.extend->normalMap, nullptr);
    // The entry loses its flag as well as the texture, so later draws no longer treat it as
    // normal-mapped.
    EXPECT_EQ(entry.flags & kMaterialNormalMap, 0u);
    EXPECT_NE(materials.container->secondTextures[0], nullptr);
}

// The pond over a reflection target made by the field's set-up, painted red
// above and blue below: each end of the pond shows its own half.
TEST_F(FieldSubsetDrawTest, TheReflectionIsSampledWhereTheWaterIsOnTheScreen)
{
    LoadMap(kPond, "@material Pond @reflect @normalmap n.png 0\n", D3DVECTOR{0, 0, 0});
    // Makes the reflection target and also the effect, which is why this test loads none itself.
    PrepareFieldTargets(&m_environment, m_map);
    ASSERT_NE(g_FieldRender.effect, nullptr);
    D3DTexture* reflect = g_FieldRender.textures[kFieldReflectTarget];
    ASSERT_NE(reflect, nullptr);
    D3D_SetRenderTarget(g_D3DApplication, reflect);
    const LONG half = reflect->m_height / 2;
    // The rectangles are in the target's pixels with row 0 at the top, so the first is the upper
    // half.
    const D3DRECT upper{0, 0, reflect->m_width, half}, lower{0, half, reflect->m_width, reflect->m_height};
    Device()->Clear(1, &upper, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    Device()->Clear(1, &lower, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // Null goes back to the back buffer, which is cleared, depth included, only after the switch;
    // otherwise the clear would wipe the painted halves.
    D3D_SetRenderTarget(g_D3DApplication, nullptr);
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawMain();
    EXPECT_EQ(g_FieldRender.effect->kind, kTechniqueReflect);

    // One row of the target for the whole pond would make both ends alike.
    const platform::RgbaImage picture = CaptureBackBuffer();
    // Two points in the middle column, one near the top edge and one near the bottom.
    const D3DCOLOR top = PixelAt(picture, 160, 20), bottom = PixelAt(picture, 160, 220);
    // Red must lead blue by more than 64 instead of matching an exact colour, which leaves room
    // for whatever else the effect mixes in.
    EXPECT_GT((top >> 16) & 0xFF, (top & 0xFF) + 64) << std::hex << top << " mirrors the red upper half";
    EXPECT_GT(bottom & 0xFF, ((bottom >> 16) & 0xFF) + 64) << std::hex << bottom << " mirrors the blue lower half";
}

} // namespace
