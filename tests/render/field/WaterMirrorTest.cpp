/*
 * Draws a pond that mirrors a two-coloured target and checks that each end of the picture shows
 * the matching half. The set-up writes a small model with its textures and material tags, loads it
 * as a field map, places the camera and has the field make its effect and targets. The test paints
 * the reflection target directly, draws the pond's subset in the main pass and reads the back
 * buffer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/MaterialEffect.h"
#include "render/field/FieldMaterialDraw.h"
#include "render/field/FieldTargets.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// A reflecting, normal-mapped pond that fills the whole view.
const char* const kPond =
    "xof 0303txt 0032\nFrame F {\nMesh Pond {\n4;\n-4;-3;5;, -4;3;5;, 4;3;5;, 4;-3;5;;\n2;\n3;0,1,2;, 3;0,2,3;;\n"
    "MeshTextureCoords { 4;\n0;1;, 0;0;, 1;0;, 1;1;;\n}\n"
    "MeshMaterialList { 1; 2; 0, 0;\n Material Pond { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { \"pond.png\"; } }\n"
    "}\n}\n}\n";

constexpr D3DCOLOR kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// The pond drawn by the field's own routine over a reflection target made
// by the field's set-up, whose upper half is red and lower half blue.
class WaterMirrorTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        // The switches are set before the map is loaded and the targets are prepared, so both
        // steps run under them.
        g_ShaderEnable = g_BumpEnable = g_ReflectLevel = 1;
        g_FieldReduce = g_ShadowEnable = 0;
        g_D3DApplication->m_presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        // 0x8080FF is the usual encoding of a normal pointing straight out of the surface, so the
        // normal map should not noticeably shift the reflection.
        for (const char* name : {"pond.png", "flat_n.png"})
            WritePicture(name, 2, 2, [](int, int) { return D3DCOLOR{0xFF8080FF}; });
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before Load runs.
        std::ofstream(m_folders.Program("pond.x"), std::ios::binary) << kPond;
        std::ofstream(m_folders.Program("pond.txt"), std::ios::binary)
            << "@material Pond @reflect @normalmap flat_n.png 0\n";
        m_map = new CFieldMap;
        ASSERT_TRUE(m_map->Load(m_folders.Program("pond.x").c_str(), "*", &m_environment, nullptr, false));
        // At distance 5 a field of view of 1 radian reaches 5 x tan(0.5) = 2.73 up and 3.64
        // sideways; the pond reaches 3 and 4, so it covers the view.
        const D3DVECTOR eye{0, 0, 0}, target{0, 0, 5}, up{0, 1, 0};
        D3D_SetLookAt(&eye, &target, &up);
        D3D_SetPerspective(1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
        PrepareFieldTargets(&m_environment, m_map);
        ASSERT_NE(g_FieldRender.effect, nullptr);
        ASSERT_NE(g_FieldRender.textures[kFieldReflectTarget], nullptr);
        m_map->Model()->Update(0, 0, nullptr);
    }
    void TearDown() override
    {
        // The map is null when the set-up stopped early. It is released before the base class
        // takes its own set-up down.
        if (m_map != nullptr)
            m_map->Release();
        g_ShaderEnable = m_saved[0];
        g_BumpEnable = m_saved[1];
        g_ReflectLevel = m_saved[2];
        g_FieldReduce = m_saved[3];
        g_ShadowEnable = m_saved[4];
        D3DApplicationFixture::TearDown();
    }

    // The reflection target in two halves, as a mirror pass would leave it.
    void PaintReflection()
    {
        D3DTexture* reflect = g_FieldRender.textures[kFieldReflectTarget];
        D3D_SetRenderTarget(g_D3DApplication, reflect);
        const LONG half = reflect->m_height / 2;
        const D3DRECT upper{0, 0, reflect->m_width, half}, lower{0, half, reflect->m_width, reflect->m_height};
        Device()->Clear(1, &upper, D3DCLEAR_TARGET, kRed, 1.0f, 0);
        Device()->Clear(1, &lower, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
        // Null makes the back buffer the target again for the clear and the draw that follow.
        D3D_SetRenderTarget(g_D3DApplication, nullptr);
    }

    CFieldMap* m_map = nullptr;
    SFieldEnv m_environment;
    // Filled while the fixture is constructed, before SetUp changes the switches. TearDown
    // restores by index, so the order of the five values must match.
    int32_t m_saved[5] = {g_ShaderEnable, g_BumpEnable, g_ReflectLevel, g_FieldReduce, g_ShadowEnable};
};

TEST_F(WaterMirrorTest, TheReflectionIsSampledWhereTheWaterIsOnTheScreen)
{
    PaintReflection();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ModelContainerMaterials& materials = *m_map->Model()->Data()->containers.at(0);
    g_FieldRender.passFlags = kPassMain;
    Device()->BeginScene();
    D3D_PrepareContainer(materials.frame, materials.container);
    EXPECT_EQ(DrawFieldSubset(*m_map->Model(), materials.container, materials.entries.at(0), nullptr), 1);
    Device()->EndScene();
    EXPECT_EQ(g_FieldRender.effect->kind, kTechniqueReflect);

    // One row of the target for the whole pond would make both ends alike.
    const platform::RgbaImage picture = CaptureBackBuffer();
    // Two points in the middle column, near the top and the bottom. Asking for a lead of 64
    // between red and blue avoids depending on the exact shade the effect gives.
    const D3DCOLOR top = PixelAt(picture, 160, 20), bottom = PixelAt(picture, 160, 220);
    EXPECT_GT((top >> 16) & 0xFF, (top & 0xFF) + 64) << std::hex << top << " mirrors the red upper half";
    EXPECT_GT(bottom & 0xFF, ((bottom >> 16) & 0xFF) + 64) << std::hex << bottom << " mirrors the blue lower half";
}

} // namespace
