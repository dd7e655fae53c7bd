/*
 * Renders a field on the fixture's Direct3D device and checks what the frame leaves behind: the
 * passes its draw hook saw, the sampler filters, the render states and the pixels. The environment
 * and the filter settings are globals shared with the renderer, so the fixture resets or restores
 * them around each test. A recording subclass of the field keeps the pass numbers in call order,
 * which lets a test check the last pass without fixing the ones before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Settings.h"
#include "dungeon/field/BtField.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/field/FieldRenderFlags.h"
#include "tests/dungeon/field/FloorSquareMesh.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// A field that notes the passes its draw hook is called for.
class PassRecordingField final : public CBtField {
public:
    int Draw(int pass, uint32_t) override
    {
        passes.push_back(pass);
        return 1;
    }
    std::vector<int> passes;
};

class BtFieldRenderTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        g_FieldEnv = SFieldEnv();
        m_filters[0] = g_TextureFilterMin;
        m_filters[1] = g_TextureFilterMag;
    }
    void TearDown() override
    {
        g_TextureFilterMin = m_filters[0];
        g_TextureFilterMag = m_filters[1];
        g_FieldEnv = SFieldEnv();
        D3DApplicationFixture::TearDown();
    }

    DWORD State(D3DRENDERSTATETYPE state) const
    {
        DWORD value = 0;
        Device()->GetRenderState(state, &value);
        return value;
    }

    int32_t m_filters[2] = {};
};

TEST_F(BtFieldRenderTest, RendersThroughItsDrawHookWithTheSettingsFiltersAndLeavesTheOverlayStates)
{
    m_folders.root.Write("program/mesh/map/floor.x", kFloorSquareMesh);
    CFieldMap* map = new CFieldMap;
    ASSERT_TRUE(map->Load(m_folders.Program("mesh/map/floor.x").c_str(), "*", &g_FieldEnv, nullptr, false));
    // The two filters get different values so that a swap would show: 1 must reach the samplers as
    // linear and 0 as point.
    g_TextureFilterMin = 1;
    g_TextureFilterMag = 0;
    auto* field = new PassRecordingField;
    // 200 wide by 100 high, which is where the aspect of 2.0 checked below comes from.
    const RECT rect{0, 0, 200, 100};
    Device()->BeginScene();
    EXPECT_TRUE(field->Render(&rect));
    Device()->EndScene();

    EXPECT_FALSE(field->passes.empty());
    EXPECT_EQ(field->passes.back(), kHookSceneEnd);
    EXPECT_FLOAT_EQ(g_FieldEnv.aspect, 2.0f);
    for (DWORD stage : {0u, 7u}) {
        DWORD filter = 0;
        Device()->GetSamplerState(stage, D3DSAMP_MINFILTER, &filter);
        EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR)) << stage;
        Device()->GetSamplerState(stage, D3DSAMP_MAGFILTER, &filter);
        EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_POINT)) << stage;
    }
    // Whatever is drawn over the finished scene relies on these: source-alpha blending on, and
    // depth, fog, lighting and alpha test off.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } kAfter[] = {{D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                  {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_FOGENABLE, FALSE},
                  {D3DRS_LIGHTING, FALSE}, {D3DRS_SPECULARENABLE, FALSE}, {D3DRS_ZENABLE, D3DZB_FALSE},
                  {D3DRS_ZWRITEENABLE, FALSE}};
    for (const auto& after : kAfter)
        EXPECT_EQ(State(after.state), after.value) << after.state;

    // A field gone takes its hook with it.
    field->Release();
    // Both are globals, so a pointer left in either would outlive the field it refers to.
    EXPECT_EQ(g_FieldDrawHook, nullptr);
    EXPECT_EQ(g_FieldDrawOwner, nullptr);
    map->Release();
}

// A stage without scenery: its floor and units come through the same
// passes, over the environment's background.
TEST_F(BtFieldRenderTest, WithoutAMapTheFrameIsDrawnThroughTheSamePasses)
{
    auto* field = new PassRecordingField;
    g_FieldEnv.backgroundColor = 0xFF204060;
    // The target starts out green, so the background colour read back at (10, 10) can only come
    // from Render, not from this clear.
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    Device()->BeginScene();
    EXPECT_TRUE(field->Render(nullptr));
    Device()->EndScene();
    ASSERT_FALSE(field->passes.empty());
    EXPECT_EQ(field->passes.back(), kHookSceneEnd);
    EXPECT_EQ(PixelAt(CaptureBackBuffer(), 10, 10), 0xFF204060u);
    field->Release();
}

} // namespace
