/*
 * Checks how the field environment turns its settings into camera, light, fog and shake. The
 * camera tests convert between an eye position and yaw, pitch and distance around a target, with
 * no device involved. The others call Apply on a recording device and read back the light, render
 * states and camera target it left. Apply runs repeatedly on one environment, so it must not write
 * scaled or shifted results back into the settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/system/Random.h"
#include "render/FieldEnv.h"
#include "tests/render/RecordingApplication.h"

namespace {

// Float-valued states are stored as the bits of the float, so a plain cast of the DWORD would give
// a wrong number.
float FloatState(const RecordingDevice& device, D3DRENDERSTATETYPE state)
{
    const DWORD bits = device.RenderState(state);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

TEST(FieldCameraTest, TheEyeAndTheCameraRoundTrip)
{
    // The yaws lie within half a turn and the pitches within a quarter turn either way, the range
    // in which an eye position gives back the same angles.
    const SFieldCamera cameras[] = {
        {{0, 0, 0}, 0.0f, 0.0f, 10.0f},
        {{5, -2, 7}, 1.2f, 0.5f, 80.0f},
        {{-30, 4, 12}, -2.5f, -0.7f, 240.0f},
        {{1, 1, 1}, 3.0f, 1.3f, 0.5f},
    };
    for (const SFieldCamera& camera : cameras) {
        const D3DVECTOR eye = CameraEyePosition(camera);
        SFieldEnv env;
        // The starting distance of 1 belongs to none of the cameras, so a call that changed
        // nothing would be noticed.
        SFieldCamera moved{camera.target, 0.0f, 0.0f, 1.0f};
        env.SetCameraEye(eye, &moved);
        EXPECT_NEAR(moved.yaw, camera.yaw, 1e-4f);
        EXPECT_NEAR(moved.pitch, camera.pitch, 1e-4f);
        EXPECT_NEAR(moved.distance, camera.distance, 1e-3f);
        EXPECT_EQ(moved.target.x, camera.target.x) << "the target stays";
    }
    // Straight behind the target at pitch and yaw 0.
    const D3DVECTOR eye = CameraEyePosition({{1, 2, 3}, 0.0f, 0.0f, 10.0f});
    EXPECT_NEAR(eye.x, 1.0f, 1e-6f);
    EXPECT_NEAR(eye.y, 2.0f, 1e-6f);
    EXPECT_NEAR(eye.z, -7.0f, 1e-6f);
}

TEST(FieldCameraTest, SettingTheEyeMovesTheCurrentCameraAndAnEyeOnTheTargetKeepsItsAngles)
{
    SFieldEnv env;
    env.cameraTarget = {0, 0, 0};
    env.SetCameraEye({0, 10, -10});
    EXPECT_NEAR(env.cameraYaw, 0.0f, 1e-6f);
    EXPECT_NEAR(env.cameraPitch, 0.7853982f, 1e-6f);
    EXPECT_NEAR(env.cameraDistance, 14.142136f, 1e-4f);
    // The direction has zero length here, and dividing by it would give NaN; the angles of the
    // previous eye stay while the distance becomes 0.
    env.SetCameraEye({0, 0, 0});
    EXPECT_EQ(env.cameraDistance, 0.0f);
    EXPECT_NEAR(env.cameraPitch, 0.7853982f, 1e-6f) << "no direction to take angles from";
    EXPECT_FALSE(std::isnan(env.cameraYaw));
}

TEST(FieldCameraTest, PositionsAreClampedIntoTheRangeAndAnEmptySkyHasNoName)
{
    SFieldEnv env;
    env.cameraPositionMin = {-10, 0, -5};
    env.cameraPositionMax = {10, 3, 5};
    D3DVECTOR position{-20, 2, 9};
    env.ClampCameraPosition(&position);
    EXPECT_EQ(position.x, -10.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 5.0f);
    EXPECT_EQ(env.SkyImageName(), nullptr);
    env.skyImage = "sky.png";
    EXPECT_STREQ(env.SkyImageName(), "sky.png");
}

class FieldEnvApplyTest : public ::testing::Test {
protected:
    RecordingApplication m_recording;
    RecordingDevice& m_device = m_recording.device;
    SFieldEnv m_env;
};

TEST_F(FieldEnvApplyTest, LightIntensityScalesEveryChannelOfLightAndAmbient)
{
    m_env.lightOn = 1;
    m_env.light.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    m_env.light.Ambient = {0.2f, 0.4f, 0.6f, 0.5f};
    m_env.ambientColor = 0xFF804020;
    struct Case {
        float intensity;
        float scale;
        D3DCOLOR ambient;
    };
    // Each ambient byte is scaled, rounded and capped at 255: 0xFF x 0.5 = 127.5 becomes 0x80, and
    // at 3.0 0x80 becomes 0xFF while 0x40 gives 0xC0. The light's own floats are not capped, so
    // diffuse red reaches 2.4.
    for (const Case& c : {Case{1.0f, 1.0f, 0xFF804020}, Case{0.5f, 0.5f, 0x80402010}, Case{3.0f, 3.0f, 0xFFFFC060}}) {
        m_env.lightIntensity = c.intensity;
        m_env.Apply();
        D3DLIGHT9 light{};
        m_device.GetLight(0, &light);
        EXPECT_FLOAT_EQ(light.Diffuse.r, 0.8f * c.scale);
        EXPECT_FLOAT_EQ(light.Diffuse.a, 1.0f * c.scale);
        EXPECT_FLOAT_EQ(light.Ambient.b, 0.6f * c.scale);
        EXPECT_FLOAT_EQ(light.Ambient.a, 0.5f * c.scale);
        EXPECT_EQ(m_device.RenderState(D3DRS_AMBIENT), c.ambient) << "intensity " << c.intensity;
        BOOL enabled = FALSE;
        m_device.GetLightEnable(0, &enabled);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(m_device.RenderState(D3DRS_LIGHTING), 1u);
    }
}

// Fog 100 .. 300 with the camera at distance 80.
TEST_F(FieldEnvApplyTest, FogFollowsTheCameraAwayFromItsReferenceDistanceNeverBelowZero)
{
    m_env.fogOn = 1;
    m_env.fogColor = 0xFF112233;
    m_env.fogStart = 100;
    m_env.fogEnd = 300;
    struct Case {
        float reference;
        float distance;
        float start, end;
    };
    // The shift is distance minus reference, added to both ends and cut off at 0: for 250 and 80
    // it is -170, so 100 becomes 0 and 300 becomes 130. A reference of 0 switches the shift off,
    // whatever the distance.
    const Case cases[] = {
        {0, 500, 100, 300},     // no reference: fixed
        {80, 80, 100, 300},     // at the reference
        {80, 90, 110, 310},     // zoomed out by 10
        {80, 70, 90, 290},      // zoomed in by 10
        {500, 80, 0, 0},        // far closer than the reference
        {250, 80, 0, 130},
    };
    for (const Case& c : cases) {
        m_env.fogReferenceDistance = c.reference;
        m_env.cameraDistance = c.distance;
        m_env.Apply();
        EXPECT_EQ(FloatState(m_device, D3DRS_FOGSTART), c.start);
        EXPECT_EQ(FloatState(m_device, D3DRS_FOGEND), c.end);
    }
    EXPECT_EQ(m_device.RenderState(D3DRS_FOGENABLE), 1u);
    EXPECT_EQ(m_device.RenderState(D3DRS_FOGVERTEXMODE), static_cast<DWORD>(D3DFOG_LINEAR));
    EXPECT_EQ(m_device.RenderState(D3DRS_FOGTABLEMODE), static_cast<DWORD>(D3DFOG_NONE));
    EXPECT_EQ(m_device.RenderState(D3DRS_FOGCOLOR), 0xFF112233u);
}

TEST_F(FieldEnvApplyTest, TheShakeDrawsXYZWithinItsAmplitudeAndZeroIsExact)
{
    m_env.cameraTarget = {1, 2, 3};
    m_env.cameraOffset = {0, 0.5f, 0};
    const CRandom start = g_Random;
    m_env.Apply();
    const D3DVECTOR& still = m_recording.application.m_target;
    EXPECT_EQ(still.x, 1.0f);
    EXPECT_EQ(still.y, 2.5f);
    EXPECT_EQ(still.z, 3.0f);
    EXPECT_EQ(std::memcmp(&g_Random, &start, sizeof(CRandom)), 0) << "no draw without shake";

    m_env.cameraShake = 0.25f;
    for (int frame = 0; frame < 50; ++frame) {
        // Replays the frame's randomness: the generator is rewound to its state before Apply and
        // three values are drawn in x, y, z order. Ending in the same state as Apply did shows
        // that the number of draws agrees, and leaves the generator where the next frame goes on.
        const CRandom before = g_Random;
        m_env.Apply();
        const CRandom after = g_Random;
        g_Random = before;
        // Separate statements fix the order of the draws; as arguments of one call their order
        // would be unspecified.
        const float dx = RandomFloatHalfOpen(-0.25f, 0.25f);
        const float dy = RandomFloatHalfOpen(-0.25f, 0.25f);
        const float dz = RandomFloatHalfOpen(-0.25f, 0.25f);
        ASSERT_EQ(std::memcmp(&g_Random, &after, sizeof(CRandom)), 0) << "three draws";
        const D3DVECTOR& shaken = m_recording.application.m_target;
        EXPECT_EQ(shaken.x, 1.0f + dx);
        EXPECT_EQ(shaken.y, 2.5f + dy);
        EXPECT_EQ(shaken.z, 3.0f + dz);
        for (float offset : {dx, dy, dz}) {
            EXPECT_GE(offset, -0.25f);
            EXPECT_LT(offset, 0.25f);
        }
    }
}

} // namespace
