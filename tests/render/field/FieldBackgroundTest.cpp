/*
 * Checks the screen-space quads that the ground, panorama and sky sphere draws hand to a recording
 * device. A test aims the camera, calls a draw and copies the vertices back out of the recording
 * as raw bytes. The camera is shared state that the draws read for themselves, so it has to be set
 * first. Expected corners are worked out by hand from view angles, picture size and scales.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/FieldEnv.h"
#include "render/field/FieldBackground.h"
#include "tests/render/RecordingApplication.h"

namespace {

struct PanoramaVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

// The specular colour sits between diffuse and the texture coordinates, the order Direct3D 9 fixes
// for this vertex format. Its alpha carries the fog factor, because pre-transformed vertices
// bypass the fixed-function vertex fog.
struct GroundVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};

// An 800 x 600 screen with a 256 x 256 ground picture; fog from 0 to 50
// when asked.
class FieldBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3DApplication& application = m_recording.application;
        application.m_presentParameters.BackBufferWidth = 800;
        application.m_presentParameters.BackBufferHeight = 600;
        application.m_viewport = {0, 0, 800, 600, 0.0f, 1.0f};
        m_texture = new D3DTexture;
        m_texture->m_width = m_texture->m_height = 256;
        m_texture->m_imageWidth = m_texture->m_imageHeight = 256;
        m_env.backgroundScaleU = m_env.backgroundScaleV = 10;
        D3D_SetPerspective(0.5f, 800.0f / 600.0f, 1.0f, 1000.0f);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        application.SetTransform(D3DTS_WORLD, &identity);
    }
    void TearDown() override { m_texture->Release(); }

    void LookFrom(D3DVECTOR eye, D3DVECTOR target)
    {
        const D3DVECTOR up{0, 1, 0};
        D3D_SetLookAt(&eye, &target, &up);
    }
    // Render states are DWORDs, so the distances go in as float bit patterns; the integer 50 would
    // be read back as a tiny float.
    void Fog(float end)
    {
        float start = 0;
        DWORD bits[2];
        std::memcpy(&bits[0], &start, 4);
        std::memcpy(&bits[1], &end, 4);
        RecordingDevice& device = m_recording.device;
        device.SetRenderState(D3DRS_FOGENABLE, TRUE);
        device.SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
        device.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        device.SetRenderState(D3DRS_FOGSTART, bits[0]);
        device.SetRenderState(D3DRS_FOGEND, bits[1]);
    }
    // The top edge of the last ground drawn.
    float DrawnTop() const
    {
        const RecordingDevice::Draw& draw = m_recording.device.draws.back();
        GroundVertex first;
        std::memcpy(&first, draw.vertices.data(), sizeof(first));
        return first.y;
    }

    RecordingApplication m_recording;
    D3DTexture* m_texture = nullptr;
    SFieldEnv m_env;
};

TEST_F(FieldBackgroundTest, AHorizonAtOrBelowTheBottomDrawsNoGround)
{
    LookFrom({0, 5, -10}, {0, 50, 0}); // looking up, the ground out of sight
    // D3D_OK is 0 as well, so the return value does not tell a skipped draw from a made one; the
    // empty draw list does.
    EXPECT_EQ(DrawGroundBackground(0xFFFFFFFF, nullptr, m_texture, &m_env), 0);
    EXPECT_TRUE(m_recording.device.draws.empty());
}

TEST_F(FieldBackgroundTest, TheGroundStartsAtTheHorizonAndFogBringsItCloser)
{
    LookFrom({0, 10, -100}, {0, 0, 0});
    ASSERT_EQ(DrawGroundBackground(0xFFFFFFFF, nullptr, m_texture, &m_env), D3D_OK);
    ASSERT_EQ(m_recording.device.draws.size(), 1u);
    const RecordingDevice::Draw& draw = m_recording.device.draws[0];
    EXPECT_EQ(draw.stride, sizeof(GroundVertex));
    EXPECT_EQ(draw.fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1));
    // The vanishing line: 5.7 degrees above the view's centre, whose half
    // height is 14.3 degrees.
    const float vanishing = 300.0f - 300.0f * 0.1f / std::tan(0.25f);
    // The camera tilts down by 10 over 100, a tangent of 0.1, so the line lies at 300 - 300 x 0.1
    // / 0.2553 = 182.5. The half pixel is Direct3D 9's offset between pixel centres and texels.
    EXPECT_NEAR(DrawnTop(), vanishing - 0.5f, 2.0f);
    GroundVertex corners[4];
    std::memcpy(corners, draw.vertices.data(), sizeof(corners));
    EXPECT_EQ(corners[2].y, 599.5f);
    for (const GroundVertex& corner : corners) {
        // Without fog the top edge lies at the horizon, where a sight line runs almost parallel to
        // the ground and its meeting point goes off to infinity; the coordinates must stay finite
        // there.
        EXPECT_TRUE(std::isfinite(corner.u) && std::isfinite(corner.v) && std::isfinite(corner.rhw));
        EXPECT_EQ(corner.diffuse, 0xFFFFFFFF);
    }
    // The bottom edge meets the ground 10 below the eye at 14.3 + 5.7
    // degrees down: 27.5 ahead of the eye, at z = -72.5 (v = 7.25 at scale 10).
    EXPECT_NEAR(corners[2].v, 7.25f, 0.1f);
    EXPECT_NEAR(corners[2].u, -corners[3].u, 1e-3f) << "left and right mirror each other";

    Fog(50);
    ASSERT_EQ(DrawGroundBackground(0xFFFFFFFF, nullptr, m_texture, &m_env), D3D_OK);
    // Ground 50 along the sight line and 10 below the eye lies asin(0.2) = 11.5 degrees under
    // level, well below the vanishing line on screen.
    EXPECT_GT(DrawnTop(), vanishing + 10.0f) << "the fogged horizon lies 50 away";
    std::memcpy(corners, m_recording.device.draws.back().vertices.data(), sizeof(corners));
    EXPECT_EQ(corners[0].specular, 0u) << "fully fogged at the horizon";
    EXPECT_GT(corners[2].specular >> 24, 0u) << "nearer ground shows through";
    EXPECT_EQ(corners[2].specular & 0xFFFFFF, 0u);
}

// A 200 x 100 picture in a 256 x 128 texture, scale 2 x 1: su = 1.5625,
// sv = 0.78125; the field of view 0.5 spans su x 0.5 / 2 pi of u.
TEST_F(FieldBackgroundTest, PanoramaAndSphereTurnWithTheCamera)
{
    m_texture->m_width = 256;
    m_texture->m_height = 128;
    m_texture->m_imageWidth = 200;
    m_texture->m_imageHeight = 100;
    m_env.backgroundScaleU = 2;
    m_env.backgroundScaleV = 1;
    m_env.fieldOfView = 0.5f;
    m_env.aspect = 2;
    const float su = 1.5625f, sv = 0.78125f, turn = 6.2831855f;
    const RECT rect{100, 50, 300, 150};
    struct Case {
        D3DVECTOR target; // seen from the origin
        float yaw;
        float height; // 0.5 level, 1 straight down
    };
    const Case cases[] = {{{0, 0, 10}, 0.0f, 0.5f}, {{10, 0, 0}, turn / 4, 0.5f}, {{0, -10, 10}, 0.0f, 0.75f}};
    for (const Case& c : cases) {
        LookFrom({0, 0, 0}, c.target);
        ASSERT_EQ(DrawPanoramaBackground(0xFF808080, &rect, m_texture, &m_env), D3D_OK);
        PanoramaVertex quad[4];
        std::memcpy(quad, m_recording.device.draws.back().vertices.data(), sizeof(quad));
        EXPECT_EQ(quad[0].x, 99.5f);
        EXPECT_EQ(quad[3].y, 149.5f);
        // The panorama puts the view's yaw at its left edge: facing +x is a quarter turn, so u
        // starts at 1.5625 / 4 = 0.390625.
        EXPECT_NEAR(quad[0].u, su * c.yaw / turn, 1e-5f);
        EXPECT_NEAR(quad[1].u - quad[0].u, su * 0.5f / turn, 1e-5f);
        // The case looking 45 degrees down expects the same 0 to 1, so pitch does not move the
        // panorama.
        EXPECT_EQ(quad[0].v, 0.0f);
        EXPECT_EQ(quad[2].v, 1.0f);

        ASSERT_EQ(DrawSkySphereBackground(m_texture, &m_env, &rect, 0xFF808080), D3D_OK);
        std::memcpy(quad, m_recording.device.draws.back().vertices.data(), sizeof(quad));
        const float spread = 0.5f / turn;
        // The sphere centres on the yaw instead and spans twice the panorama's u: 2 x 1.5625 x
        // 0.0796 = 0.249.
        EXPECT_NEAR((quad[0].u + quad[1].u) / 2, su * c.yaw / turn, 1e-5f);
        EXPECT_NEAR(quad[1].u - quad[0].u, 2 * su * spread, 1e-5f);
        // Pitch does move the sphere: 45 degrees down is height 0.75, which puts the middle at
        // 0.78125 x 0.75 = 0.586.
        EXPECT_NEAR((quad[0].v + quad[2].v) / 2, sv * c.height, 1e-5f);
        EXPECT_NEAR(quad[2].v - quad[0].v, 2 * sv * 2 * spread, 1e-5f) << "the aspect widens v";
        EXPECT_EQ(quad[0].diffuse, 0xFF808080);
    }
    EXPECT_EQ(DrawPanoramaBackground(0xFF808080, &rect, nullptr, &m_env), 0) << "no picture, nothing drawn";
}

} // namespace
