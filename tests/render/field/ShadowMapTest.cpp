/*
 * Drives the shadow map renderer on the fixture's Direct3D 9 device and, in the last two tests, on
 * recording doubles. The device tests follow the renderer's order: shader and targets, then light,
 * bounds and fit, a caster pass into the shadow map and a receiver pass onto the back buffer. They
 * check which target the device holds between those steps and what colour the ground ends up with.
 * The recorded tests check the values handed to the effect and that a failed start changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DEffect.h"
#include "engine/gfx/D3DSurface.h"
#include "engine/gfx/D3DTexture.h"
#include "platform/d3d9/D3D9Platform.h"
#include "render/field/ShadowMap.h"
#include "tests/render/RecordingApplication.h"
#include "tests/render/RecordingEffect.h"
#include "tests/render/field/RecordingShadowRenderer.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// The path climbs two levels from the directory named by TAMARO_FIXTURES, which must be set, to
// reach the effect source.
std::string ShadowEffectPath()
{
    return std::string(std::getenv("TAMARO_FIXTURES")) + "/../../render/effects/ShadowMap.fx";
}

class ShadowMapTest : public D3DApplicationFixture {
protected:
    // A refusal outlives the renderer that met it. Clearing both formats here covers a test that
    // an ASSERT ended before its own reset.
    void TearDown() override
    {
        for (D3DFORMAT format : {D3DFMT_R16F, D3DFMT_R32F})
            platform::d3d9::SetFormatRefused(format, false);
        D3DApplicationFixture::TearDown();
    }

    // The renderer with its targets and the shadow technique begun.
    void Prepare(ShadowMapRenderer& renderer)
    {
        ASSERT_EQ(renderer.LoadShader(ShadowEffectPath().c_str()), S_OK);
        ASSERT_EQ(renderer.CreateTargets(64, 64, D3DFMT_R16F, D3DFMT_D16), S_OK);
        // The technique is chosen before Begin, because Begin starts whichever technique is
        // current at that moment.
        ID3DXEffect* effect = renderer.m_effect->m_effect;
        ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("RenderShadowScene")), S_OK);
        UINT passes = 0;
        ASSERT_EQ(renderer.m_effect->Begin(&passes, 0), S_OK);
        EXPECT_EQ(passes, 2u);
    }

    // GetRenderTarget adds a reference, which is dropped at once: the pointer is borrowed and
    // serves only to compare identities. It is null when the device gives no target.
    IDirect3DSurface9* Target()
    {
        IDirect3DSurface9* surface = nullptr;
        Device()->GetRenderTarget(0, &surface);
        if (surface != nullptr)
            surface->Release();
        return surface;
    }
    IDirect3DSurface9* BackBuffer()
    {
        IDirect3DSurface9* surface = nullptr;
        Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
        surface->Release();
        return surface;
    }
};

// Each case asks for R16F. With R16F refused the renderer takes R32F; with both refused it returns
// a failure and keeps no texture.
TEST_F(ShadowMapTest, TheColourFormatFallsBackToR32FAndFailsWithoutIt)
{
    struct Case {
        std::vector<D3DFORMAT> refused;
        D3DFORMAT made; // UNKNOWN: creation fails
    };
    const Case cases[] = {
        {{}, D3DFMT_R16F},
        {{D3DFMT_R16F}, D3DFMT_R32F},
        {{D3DFMT_R16F, D3DFMT_R32F}, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        for (D3DFORMAT format : c.refused)
            platform::d3d9::SetFormatRefused(format, true);
        // A new renderer for each case, so a texture made in an earlier one cannot pass for this
        // one's result.
        ShadowMapRenderer renderer;
        const HRESULT result = renderer.CreateTargets(128, 128, D3DFMT_R16F, D3DFMT_D16);
        if (c.made == D3DFMT_UNKNOWN) {
            EXPECT_LT(result, 0);
            EXPECT_EQ(renderer.m_shadowTexture, nullptr);
            EXPECT_EQ(renderer.BeginCasterPass(), E_FAIL) << "no map, no pass";
        } else {
            ASSERT_EQ(result, S_OK);
            EXPECT_EQ(renderer.m_shadowTexture->m_format, c.made);
            EXPECT_EQ(renderer.m_shadowTexture->m_name, "SHADOWMAP");
            EXPECT_EQ(renderer.m_shadowDepth->m_name, "SHADOWDEPTH");
            EXPECT_EQ(renderer.m_shadowDepth->m_desc.Format, D3DFMT_D16);
        }
        for (D3DFORMAT format : c.refused)
            platform::d3d9::SetFormatRefused(format, false);
    }
}

TEST_F(ShadowMapTest, EndingACasterPassNeverBegunFailsAndLeavesTheTargets)
{
    ShadowMapRenderer renderer;
    Prepare(renderer);
    IDirect3DSurface9* before = Target();
    EXPECT_EQ(renderer.EndCasterPass(), E_FAIL);
    EXPECT_EQ(Target(), before);
    renderer.EndShadow();
}

TEST_F(ShadowMapTest, ASecondCasterPassRestoresTheFirstSavedTarget)
{
    ShadowMapRenderer renderer;
    Prepare(renderer);
    // Direct3D resets the viewport to the whole surface when a render target is set, so an offset
    // viewport shows that EndCasterPass puts back the saved one and not a full-size default.
    const D3DVIEWPORT9 viewport{10, 20, 100, 50, 0.0f, 1.0f};
    g_D3DApplication->SetViewport(&viewport);
    ASSERT_EQ(renderer.BeginCasterPass(), S_OK);
    EXPECT_NE(Target(), BackBuffer());
    // The 64 x 64 map is the current target here. Had this call saved it, EndCasterPass would
    // restore the map and not the back buffer, so the first save must stand. One End then uses up
    // the saved target, however many Begins came before.
    ASSERT_EQ(renderer.BeginCasterPass(), S_OK);
    ASSERT_EQ(renderer.EndCasterPass(), S_OK);
    EXPECT_EQ(Target(), BackBuffer()) << "not the shadow map the second pass found";
    D3DVIEWPORT9 restored{};
    Device()->GetViewport(&restored);
    EXPECT_EQ(restored.X, 10u);
    EXPECT_EQ(restored.Width, 100u);
    EXPECT_EQ(renderer.EndCasterPass(), E_FAIL) << "nothing left to restore";
    renderer.EndShadow();
}

// A white ground seen from (0, 10, -10); a 2 x 2 square 2 above the origin
// casts a shadow straight down, drawn only into the shadow map.
TEST_F(ShadowMapTest, TheReceiverPassDarkensWhatTheCasterHides)
{
    // Laid out as D3DFVF_XYZ | D3DFVF_DIFFUSE expects: three floats, then the colour, 16 bytes in
    // all.
    struct Vertex {
        float x, y, z;
        D3DCOLOR colour;
    };
    const auto square = [](float half, float y) {
        return std::vector<Vertex>{{-half, y, -half, 0xFFFFFFFF},
                                   {-half, y, half, 0xFFFFFFFF},
                                   {half, y, -half, 0xFFFFFFFF},
                                   {half, y, half, 0xFFFFFFFF}};
    };
    const std::vector<Vertex> ground = square(10, 0), caster = square(1, 2);
    IDirect3DDevice9* device = Device();
    const auto draw = [&](const std::vector<Vertex>& vertices) {
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices.data(), sizeof(Vertex));
    };
    const D3DVECTOR eye{0, 10, -10}, target{0, 0, 0}, up{0, 1, 0};
    D3D_SetLookAt(&eye, &target, &up);
    D3D_SetPerspective(0.8f, 320.0f / 240.0f, 1.0f, 100.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    g_D3DApplication->SetTransform(D3DTS_WORLD, &identity);
    // Unlit, the ground shows its white vertex colour as it is; without culling, the winding of
    // the strips does not matter.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    draw(ground);

    ShadowMapRenderer renderer;
    ASSERT_EQ(renderer.LoadShader(ShadowEffectPath().c_str()), S_OK);
    ASSERT_EQ(renderer.CreateTargets(256, 256, D3DFMT_R16F, D3DFMT_D16), S_OK);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0, -1, 0};
    renderer.SetLight(light);
    // The box is that of the ground alone. The caster at y = 2 lies above it and must still reach
    // the map for the shadow to appear.
    renderer.SetBounds({-10, 0, -10}, {10, 0, 10});
    ASSERT_EQ(FitShadowMap(&renderer), S_OK);
    ASSERT_EQ(renderer.BeginCasterPass(), S_OK);
    renderer.DrawCaster(nullptr);
    draw(caster);
    ASSERT_EQ(renderer.EndCasterPass(), S_OK);
    ASSERT_EQ(renderer.BeginReceiverPass(), S_OK);
    // With the default darkness of 0.7 and alpha 1, LightAmbient becomes 0.3. The ground drawn
    // next is the same as the first one, so only the shadowed pixels should change.
    renderer.DrawReceiver(nullptr, 1.0f);
    draw(ground);
    renderer.EndPass();
    renderer.EndShadow();
    device->EndScene();

    const platform::RgbaImage picture = CaptureBackBuffer();
    // Projects a point of the ground to its pixel with the camera the scene was drawn with. The
    // low byte, blue, is enough because the picture is grey.
    const auto pixelOver = [&](float x, float z) {
        D3DXVECTOR3 screen;
        const D3DXVECTOR3 world(x, 0, z);
        const D3DXMATRIX view(g_D3DApplication->m_view), projection(g_D3DApplication->m_projection);
        D3DXVec3Project(&screen, &world, &g_D3DApplication->m_viewport, &projection, &view, &identity);
        return PixelAt(picture, static_cast<int>(screen.x), static_cast<int>(screen.y)) & 0xFF;
    };
    // 0.3 x 255 = 76.5. The square covers x and z from -1 to 1, so the two lit points checked next
    // lie well outside it.
    EXPECT_NEAR(pixelOver(0, 0), 77, 3) << "0.3 of white under the caster";
    EXPECT_EQ(pixelOver(4, 3), 255u) << "lit ground keeps its colour";
    EXPECT_EQ(pixelOver(-3, -4), 255u);
}

// LightAmbient = 1 - darkness x alpha.
TEST(ShadowReceiverTest, DarknessAndAlphaGiveTheLightAmbient)
{
    struct Case {
        float darkness;
        float alpha;
        float ambient;
    };
    // The third case is 1 - 0.7 x 0.5 = 0.65. In the last, alpha 0 cancels even full darkness.
    const Case cases[] = {{0.7f, 1.0f, 0.3f}, {0.0f, 1.0f, 1.0f}, {0.7f, 0.5f, 0.65f}, {1.0f, 0.0f, 1.0f}};
    RecordingApplication recording;
    RecordingEffect effect;
    ShadowMapRenderer renderer;
    UseRecordingEffect(renderer, effect);
    EXPECT_FLOAT_EQ(renderer.darkness, 0.7f) << "the default";
    for (const Case& c : cases) {
        renderer.darkness = c.darkness;
        ASSERT_EQ(renderer.DrawReceiver(nullptr, c.alpha), S_OK);
        EXPECT_FLOAT_EQ(effect.Value<float>("LightAmbient"), c.ambient);
        EXPECT_TRUE(effect.Has("mLVP") && effect.Has("mWV") && !effect.Has("mWVP"));
    }
}

// The recording device cannot give its render target back.
TEST(ShadowCasterTest, ATargetThatCannotBeReadStartsNoPass)
{
    RecordingApplication recording;
    RecordingEffect effect;
    ShadowMapRenderer renderer;
    UseRecordingEffect(renderer, effect);
    // An empty texture is enough to get past the check for a missing map, so the error seen is the
    // one from reading the render target.
    renderer.m_shadowTexture = new D3DTexture;
    EXPECT_EQ(renderer.BeginCasterPass(), D3DERR_INVALIDCALL);
    EXPECT_EQ(renderer.EndCasterPass(), E_FAIL) << "nothing was saved";
    EXPECT_TRUE(effect.calls.empty());
    EXPECT_TRUE(recording.device.changes.empty()) << "no state changed";
}

} // namespace
