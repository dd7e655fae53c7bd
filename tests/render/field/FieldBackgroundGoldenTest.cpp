/*
 * Draws each of the three field backgrounds once through the headless device and compares the
 * captured back buffer with a stored golden image. SetUp fixes what the picture depends on: the
 * texture, camera, projection, world matrix, render states and the shared m_env. A test may then
 * change m_env or the states before Picture clears, draws and captures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/FieldEnv.h"
#include "render/field/FieldBackground.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The backgrounds drawn headless over 320 x 240 from a 64 x 64 picture of
// colour ramps and a checker, seen from (0, 10, -60) looking at (20, 0, 0).
class FieldBackgroundGoldenTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        // Runs first because the steps below use the device and g_D3DApplication.
        D3DApplicationFixture::SetUp();
        const std::string path = WritePicture("ground.png", 64, 64, [](int x, int y) {
            // Squares of 8 pixels alternate in blue, while red grows with x and green with y. The
            // pixel (8, 0) falls in an odd square and becomes 0xFF2000FF.
            const D3DCOLOR checker = ((x / 8 + y / 8) % 2) != 0 ? 0xFF : 0x40;
            return D3DCOLOR{0xFF000000u | static_cast<D3DCOLOR>(x * 4) << 16 | static_cast<D3DCOLOR>(y * 4) << 8 |
                            checker};
        });
        ASSERT_EQ(D3D_LoadTexture(path.c_str(), &m_texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0), D3D_OK);
        m_env.fieldOfView = 0.8f;
        m_env.aspect = 320.0f / 240.0f;
        m_env.backgroundScaleU = m_env.backgroundScaleV = 2.0f;
        const D3DVECTOR eye{0, 10, -60}, target{20, 0, 0}, up{0, 1, 0};
        D3D_SetLookAt(&eye, &target, &up);
        D3D_SetPerspective(m_env.fieldOfView, m_env.aspect, 1.0f, 1000.0f);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        g_D3DApplication->SetTransform(D3DTS_WORLD, &identity);
        IDirect3DDevice9* device = Device();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        // Mirroring flips every second repeat, so the colour ramps meet at equal colours where the
        // picture repeats.
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    }
    void TearDown() override
    {
        // The texture must go before the base class tears down its device.
        m_texture->Release();
        D3DApplicationFixture::TearDown();
    }

    template <class Draw>
    platform::RgbaImage Picture(Draw draw)
    {
        Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        Device()->BeginScene();
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value; EndScene
        // also still runs after a failed draw. Pixels the draw does not cover keep the clear
        // colour.
        EXPECT_EQ(draw(), D3D_OK);
        Device()->EndScene();
        return CaptureBackBuffer();
    }

    D3DTexture* m_texture = nullptr;
    SFieldEnv m_env;
};

TEST_F(FieldBackgroundGoldenTest, Panorama)
{
    EXPECT_TRUE(MatchesGolden(
        Picture([&] { return DrawPanoramaBackground(0xFFFFFFFF, nullptr, m_texture, &m_env); }),
        "field_background_pipe"));
}

TEST_F(FieldBackgroundGoldenTest, SkySphere)
{
    EXPECT_TRUE(MatchesGolden(
        Picture([&] { return DrawSkySphereBackground(m_texture, &m_env, nullptr, 0xFFFFFFFF); }),
        "field_background_sphere"));
}

// With fog from 0 to 150 in blue-grey: the ground fades towards its horizon.
TEST_F(FieldBackgroundGoldenTest, Landscape)
{
    const float start = 0, end = 150;
    DWORD bits[2];
    // SetRenderState takes a DWORD, but Direct3D reads the fog distances as floats, so their bits
    // are passed unchanged. 150.0f goes in as 0x43160000; a plain conversion would pass the
    // integer 150.
    std::memcpy(&bits[0], &start, 4);
    std::memcpy(&bits[1], &end, 4);
    IDirect3DDevice9* device = Device();
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    // Table fog stays off so that the vertex fog chosen above applies; range-based fog works only
    // with vertex fog.
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF8090A0);
    device->SetRenderState(D3DRS_FOGSTART, bits[0]);
    device->SetRenderState(D3DRS_FOGEND, bits[1]);
    m_env.landscapeHeight = -2.0f;
    // Replaces the scale of 2 from SetUp. It has to be set before Picture runs the draw, which
    // gets m_env by pointer.
    m_env.backgroundScaleU = m_env.backgroundScaleV = 40.0f;
    EXPECT_TRUE(MatchesGolden(
        Picture([&] { return DrawGroundBackground(0xFFFFFFFF, nullptr, m_texture, &m_env); }),
        "field_background_landscape"));
}

} // namespace
