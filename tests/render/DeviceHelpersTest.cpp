#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/Colors.h"
#include "render/EffectCamera.h"
#include "render/FogState.h"
#include "render/Lights.h"
#include "render/StateGuards.h"
#include "render/TextureFormat.h"
#include "tests/render/RecordingApplication.h"

namespace {

// SetRenderState takes a DWORD, so a fog distance has to travel as the bit pattern of its float:
// 10.0f goes in as 0x41200000, not as the integer 10. The memcpy gives those bits without the
// aliasing trouble of a pointer cast.
DWORD FloatBits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A guard that cannot read the old value has nothing to put back, so it must not change the state
// in the first place, and a later Set through it has to fail as well.
TEST(StateGuardTest, RefusedReadLeavesTheDeviceAlone)
{
    RecordingApplication app;
    app.device.RefuseRenderState(D3DRS_LIGHTING);
    app.device.RefuseTextureStageState(0, D3DTSS_COLOROP);
    app.device.RefuseSamplerState(0, D3DSAMP_MAGFILTER);
    {
        RenderStateGuard render(D3DRS_LIGHTING, TRUE);
        TextureStageGuard stage(0, D3DTSS_COLOROP, 4);
        SamplerStateGuard sampler(0, D3DSAMP_MAGFILTER, 2);
        EXPECT_EQ(render.Set(D3DRS_LIGHTING, TRUE), D3DERR_INVALIDCALL);
    }
    // Checked after the block so that the three destructors have run too: neither setting nor
    // restoring may reach the device.
    EXPECT_TRUE(app.device.changes.empty());
}

TEST(StateGuardTest, NestedGuardsRestoreTheValueBeforeTheOuter)
{
    RecordingApplication app;
    // 7 is neither guard's value, so finding it at the end proves a real restore.
    app.device.SetRenderState(D3DRS_ZENABLE, 7);
    {
        RenderStateGuard outer(D3DRS_ZENABLE, 1);
        // Destructors run in reverse order: this guard puts back the 1 it found, then the outer
        // one puts back 7. Restored the other way round, the state would be left at 1.
        RenderStateGuard inner(D3DRS_ZENABLE, 2);
        EXPECT_EQ(app.device.RenderState(D3DRS_ZENABLE), 2u);
        SamplerStateGuard sampler(1, D3DSAMP_MINFILTER, 3);
    }
    EXPECT_EQ(app.device.RenderState(D3DRS_ZENABLE), 7u);
    // Starts at 9 so that a read which writes nothing cannot pass for the restored value 0.
    DWORD filter = 9;
    app.device.GetSamplerState(1, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(filter, 0u);
}

struct ColorCase {
    D3DXCOLOR color;
    D3DCOLOR packed;
};

// Channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 0x7F, where rounding would give 0x80.
// Values outside 0 to 1 are clamped first, so 1.2 gives 0xFF and -0.1 gives 0, and a NaN counts as
// 0. The cases list red, green, blue, alpha, while the packed value has alpha on top.
TEST(ColorTest, PacksTruncatedAndClamped)
{
    const ColorCase cases[] = {
        {{1, 1, 1, 1}, 0xFFFFFFFF},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0x7F7F7F7F},
        {{1.2f, 0, 0, 1}, 0xFFFF0000},
        {{-0.1f, 0, 0, 0}, 0x00000000},
        {{NAN, 0, 0, 0}, 0x00000000},
    };
    for (const ColorCase& test : cases)
        EXPECT_EQ(ColorToARGB(test.color), test.packed) << std::hex << test.packed;
}

// Each colour channel is scaled by alpha / 255 and alpha itself stays. With alpha 0x80 (128), 0xFF
// becomes 128 = 0x80, 0x80 becomes 64 = 0x40 and 0x40 becomes 32 = 0x20. Alpha 0 wipes the colour,
// and alpha 0xFF must return it exactly, with no rounding loss.
TEST(ColorTest, PremultipliesByAlpha)
{
    const std::pair<D3DCOLOR, D3DCOLOR> cases[] = {
        {0x80FF8040, 0x80804020}, {0x00FFFFFF, 0x00000000}, {0xFF123456, 0xFF123456}};
    for (const auto& [color, premultiplied] : cases)
        EXPECT_EQ(PremultiplyAlpha(color), premultiplied) << std::hex << color;
}

TEST(LightTest, RangeAndAttenuation)
{
    SLight light;
    EXPECT_TRUE(light.SetRange(10.0f, 0.5f));
    EXPECT_FLOAT_EQ(light.light.Range, 98.69605f);
    EXPECT_FLOAT_EQ(light.light.Attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(light.light.Attenuation1, 0.062831855f);
    EXPECT_FLOAT_EQ(light.light.Attenuation2, 0.062831855f / 2);
    // Direct3D gives a directional light neither range nor attenuation, so SetRange has to refuse
    // this type.
    light.light.Type = D3DLIGHT_DIRECTIONAL;
    EXPECT_FALSE(light.SetRange(10.0f, 0.5f));
}

// Seven lights can be on at once, with indices 1 to 7; index 0 is not handed out. The eighth light
// is refused and keeps index -1, the mark of a light that holds no device index.
TEST(LightTest, FreeIndicesStartAtOneAndRunOut)
{
    RecordingApplication app;
    SLight lights[8];
    for (int index = 0; index < 7; ++index) {
        EXPECT_TRUE(lights[index].Enable());
        EXPECT_EQ(lights[index].index, index + 1);
    }
    DWORD index = 0;
    EXPECT_EQ(SetFreeDeviceLight(&index, &lights[7].light), D3DERR_INVALIDCALL);
    EXPECT_FALSE(lights[7].Enable());
    EXPECT_EQ(lights[7].index, -1);

    // lights[2] was enabled third and so holds index 3, which is the one lights[7] must get next.
    lights[2].Disable();
    EXPECT_TRUE(lights[7].Enable());
    EXPECT_EQ(lights[7].index, 3) << "a disabled index is free again";
}

class FogTest : public testing::Test {
protected:
    // Writes the fog to the device only. A FogState sees nothing of it until Capture reads the
    // states back, which is why the tests call this before Capture.
    void SetLinearFog(float start, float end)
    {
        app.device.SetRenderState(D3DRS_FOGENABLE, TRUE);
        app.device.SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        app.device.SetRenderState(D3DRS_FOGSTART, FloatBits(start));
        app.device.SetRenderState(D3DRS_FOGEND, FloatBits(end));
        app.device.SetRenderState(D3DRS_FOGCOLOR, 0xFF102030);
    }
    RecordingApplication app;
};

TEST_F(FogTest, LinearAlphaFromStartToEnd)
{
    SetLinearFog(10.0f, 20.0f);
    FogState fog;
    ASSERT_TRUE(fog.Capture());
    EXPECT_EQ(fog.color, 0xFF102030u);
    const std::pair<float, D3DCOLOR> cases[] = {
        {10.0f, 0xFF123456}, {15.0f, 0x7F123456}, {20.0f, 0x00123456}, {30.0f, 0x00123456}, {0.0f, 0xFF123456}};
    // The alpha is (end - distance) / (end - start), clamped to 0 to 1 and put in place of the
    // colour's own alpha. At distance 15 that is 5 / 10 = 0.5, cut to 0x7F; nearer than 10 it
    // stays 0xFF and beyond 20 it stays 0.
    for (const auto& [distance, fogged] : cases)
        EXPECT_EQ(fog.CalcFogAlpha(0x00123456, distance), fogged) << distance;
}

TEST_F(FogTest, FailedReadLeavesFogOff)
{
    SetLinearFog(10.0f, 20.0f);
    // Fog is enabled on the device and just one of its values cannot be read. A half-read state
    // must not count as fog, or the alpha would be worked out from a missing end distance.
    app.device.RefuseRenderState(D3DRS_FOGEND);
    FogState fog;
    EXPECT_FALSE(fog.Capture());
    EXPECT_EQ(fog.on, 0);
}

TEST(TextureFormatTest, MapsForTheDisplay)
{
    struct Case {
        D3DFORMAT backBuffer, image, texture;
    };
    // On a 16-bit display, palette images go to one alpha bit, images with full alpha to four bits
    // a channel and opaque ones to R5G6B5. On a 32-bit or unknown display, palette and deep
    // formats become A8R8G8B8, while R5G6B5 and compressed images keep their format.
    const Case cases[] = {
        {D3DFMT_R5G6B5, D3DFMT_P8, D3DFMT_A1R5G5B5},
        {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5},
        {D3DFMT_X1R5G5B5, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4},
        {D3DFMT_X8R8G8B8, D3DFMT_A8P8, D3DFMT_A8R8G8B8},
        {D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10, D3DFMT_A8R8G8B8},
        {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R5G6B5},
        {D3DFMT_UNKNOWN, D3DFMT_P8, D3DFMT_A8R8G8B8},
        {D3DFMT_UNKNOWN, D3DFMT_DXT1, D3DFMT_DXT1},
    };
    for (const Case& test : cases)
        EXPECT_EQ(TextureFormatForDisplay(test.backBuffer, test.image), test.texture)
            << test.backBuffer << " " << test.image;
}

TEST(EffectCameraTest, AnglesFromTheLookAt)
{
    RecordingApplication app;
    // The eye is 10 above and 10 behind the target, so it looks down at 45 degrees: pitch is a
    // quarter of pi, positive for downwards, and the distance is the root of 100 + 100.
    app.application.m_eye = {0, 10, -10};
    app.application.m_target = {0, 0, 0};
    app.application.m_up = {0, 1, 0};
    app.application.m_viewport = {0, 0, 800, 600, 0, 1};
    D3DXMatrixPerspectiveFovLH(static_cast<D3DXMATRIX*>(&app.application.m_projection), 0.5f, 4.0f / 3, 1, 100);
    EffectCamera camera;
    EXPECT_TRUE(camera.Begin());
    EXPECT_FLOAT_EQ(camera.yaw, 0.0f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.78539819f);
    EXPECT_FLOAT_EQ(camera.distance, std::sqrt(200.0f));
    EXPECT_FLOAT_EQ(camera.halfWidth, 400.0f);
    EXPECT_FLOAT_EQ(camera.offsetX, 1.0f);
    // The side vector is not normalised: (0, 1, 0) x (0, -0.707, 0.707) has the length 0.707.
    EXPECT_NEAR(camera.side.x, 0.70710678f, 1e-6) << "up x forward";
    EXPECT_FLOAT_EQ(camera.screenScale, 400.0f * app.application.m_projection._11);
    EXPECT_TRUE(camera.End());
    // End succeeds once for each Begin; a second call has nothing left to close.
    EXPECT_FALSE(camera.End());
}

// An eye on its target, or so far from it that the distance overflows,
// gives no direction to divide by.
TEST(EffectCameraTest, AnEyeWithoutDirectionLooksAlongZ)
{
    // The first pair has distance zero. In the second the heights differ by 6e38, beyond the
    // largest float of about 3.4e38, so the distance becomes infinite.
    const struct {
        D3DVECTOR eye, target;
    } kCases[] = {
        {{3, 4, 5}, {3, 4, 5}},
        {{0, -3e38f, 0}, {0, 3e38f, 0}},
    };
    for (const auto& c : kCases) {
        RecordingApplication app;
        app.application.m_eye = c.eye;
        app.application.m_target = c.target;
        app.application.m_up = {0, 1, 0};
        app.application.m_viewport = {0, 0, 800, 600, 0, 1};
        D3DXMatrixPerspectiveFovLH(static_cast<D3DXMATRIX*>(&app.application.m_projection), 0.5f, 4.0f / 3, 1, 100);
        EffectCamera camera;
        camera.Update();
        EXPECT_EQ(camera.distance, 0.0f);
        EXPECT_EQ(camera.yaw, 0.0f);
        EXPECT_EQ(camera.pitch, 0.0f);
        EXPECT_EQ(camera.forward, D3DXVECTOR3(0, 0, 1));
        EXPECT_EQ(camera.side, D3DXVECTOR3(1, 0, 0)) << "up x forward";
    }
}

// The scale of a bolt's width on screen: a perspective and an orthographic
// projection give their pixels per unit; one that maps nothing (unset,
// degenerate, overflowing) gives 0, never inf or NaN.
TEST(EffectCameraTest, ScreenScaleOfEveryProjectionIsFinite)
{
    D3DXMATRIX perspective;
    D3DXMatrixPerspectiveFovLH(&perspective, 0.5f, 4.0f / 3, 1, 100);
    D3DXMATRIX orthographic;
    // Here _11 is 2 / 800, so half the viewport width, 400, times _11 gives exactly 1 pixel per
    // unit.
    D3DXMatrixOrthoLH(&orthographic, 800, 600, 1, 100);
    D3DXMATRIX wAtZero = perspective;
    // In this projection w is z + _44, so -1 makes w zero at depth 1, the depth at which the plain
    // perspective has w = 1.
    wAtZero._44 = -1.0f;
    D3DXMATRIX notANumber = perspective;
    notANumber._11 = std::nanf("");
    D3DXMATRIX overflowing = perspective;
    // Finite in itself, but 400 * 3e38 no longer fits a float.
    overflowing._11 = 3e38f;
    const struct {
        const char* name;
        D3DXMATRIX projection;
        float scale;
    } kCases[] = {
        {"perspective", perspective, 400.0f * perspective._11},
        {"orthographic", orthographic, 1.0f},
        {"never set", D3DXMATRIX{}, 0.0f},
        {"w of zero", wAtZero, 0.0f},
        {"NaN", notANumber, 0.0f},
        {"overflow", overflowing, 0.0f},
    };
    const D3DVIEWPORT9 viewport = {0, 0, 800, 600, 0, 1};
    for (const auto& c : kCases)
        EXPECT_FLOAT_EQ(GetScreenScale(&c.projection, &viewport), c.scale) << c.name;
}

} // namespace
