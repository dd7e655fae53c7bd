/*
 * Checks the camera track that moves between keys over time and places the eye. Advance works out
 * the current key, and Apply or the general effect update passes it to the camera. All tests share
 * the one track from GetCameraKeyTrack, so each must clear it before it ends.
 */
#include "effects/CameraKeyTrack.h"

#include "engine/gfx/D3DApplication.h"
#include "tests/effects/EffectsFixture.h"

namespace {

using CameraKeyTrackTest = EffectsFixture;

// Gives every value the same number, so a test may read any index.
CameraKey Key(float value)
{
    CameraKey key{};
    for (float& v : key.values)
        v = value;
    return key;
}

TEST_F(CameraKeyTrackTest, WithoutKeysNothingHappens)
{
    CameraKeyTrack& track = GetCameraKeyTrack();
    track.enabled = true;
    track.duration = 1.0;
    // The track is enabled and has a duration, so only the lack of keys can stop it from touching
    // the device.
    track.Advance(0.5);
    track.Apply();
    EXPECT_TRUE(recording.device.changes.empty());
    EXPECT_EQ(track.current.values[0], 0.0f);
    track.Clear();
}

TEST_F(CameraKeyTrackTest, KeysInterpolateBetweenTheirTimes)
{
    CameraKeyTrack& track = GetCameraKeyTrack();
    track.keys = {Key(0.0f), Key(10.0f), Key(30.0f)};
    // Key times are fractions of the duration: 1.5 of 2.0 s is 0.75, halfway from 0.5 to 1.0, so
    // the value is halfway from 10 to 30.
    track.times = {0.0, 0.5, 1.0};
    track.duration = 2.0;
    track.elapsed = 0.0;
    track.Advance(1.5); // p = 0.75
    EXPECT_FLOAT_EQ(track.current.values[4], 20.0f) << "halfway between the second and third keys";
    track.Advance(1.0);
    EXPECT_FLOAT_EQ(track.current.values[4], 30.0f);
    EXPECT_EQ(track.duration, 0.0) << "stops on its last key";
    track.Clear();
}

TEST_F(CameraKeyTrackTest, TheEyeStandsBackFromTheTargetByTheDistance)
{
    CameraKeyTrack& track = GetCameraKeyTrack();
    CameraKey key{};
    key.values[kKeyTargetX] = 1.0f;
    key.values[kKeyTargetX + 1] = 2.0f;
    key.values[kKeyTargetX + 2] = 3.0f;
    key.values[kKeyUpX + 1] = 1.0f;
    key.values[kKeyDistance] = 10.0f;
    track.keys = {key};
    track.current = key;
    track.enabled = true;
    UpdateAllEffects(0.0);
    const D3DVECTOR& eye = recording.application.m_eye;
    EXPECT_FLOAT_EQ(eye.x, 1.0f);
    EXPECT_FLOAT_EQ(eye.y, 2.0f);
    // With no rotation the view runs along +z, so the eye is at 3 - 10 = -7.
    EXPECT_FLOAT_EQ(eye.z, -7.0f);
    ClearAllEffects();
    EXPECT_FALSE(track.enabled);
    EXPECT_TRUE(track.keys.empty());
}

} // namespace
