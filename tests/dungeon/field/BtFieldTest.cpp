/*
 * Drives a field's queue of timed changes to fog and camera and checks the values that land in the
 * global g_FieldEnv. Setters either write a value at once or append an entry to tweens; Update
 * then spends the frame's time on those entries. Order matters within a channel, and a wait entry
 * holds back what was queued after it. The tests step time by hand, so each expected value follows
 * from the durations given.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "dungeon/field/BtField.h"
#include "render/Easing.h"
#include "render/FieldEnv.h"

namespace {

class BtFieldTest : public testing::Test {
protected:
    // The member field is constructed before SetUp and destroyed after TearDown, so each test body
    // starts from default environment values whatever the constructor wrote.
    void SetUp() override { g_FieldEnv = SFieldEnv(); }
    void TearDown() override { g_FieldEnv = SFieldEnv(); }

    CBtField m_field;
};

TEST_F(BtFieldTest, AnUneasedJumpDropsItsChannelsQueueButNotTheOthers)
{
    m_field.SetFogNear(10.0f, 1.0, nullptr);
    m_field.SetFogFar(100.0f, 1.0, nullptr);
    // A quarter of each one-second change runs: fog near goes from 0 to 2.5 and fog far from 0 to
    // 25.
    m_field.Update(0.25);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, 2.5f);

    // With no time and no curve the value is written immediately and the queued fog near change is
    // dropped; if it stayed, the next Update would pull the value away from -4 again.
    m_field.SetFogNear(-4.0f, 0.0, nullptr);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, -4.0f);
    ASSERT_EQ(m_field.tweens.size(), 1u);
    EXPECT_EQ(m_field.tweens[0].type, kChannelFogFar);
    m_field.Update(0.25);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, -4.0f);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogEnd, 50.0f);
}

TEST_F(BtFieldTest, AnEasedJumpWaitsBehindQueuedChangesAndLandsAtOnceOnAnEmptyList)
{
    m_field.SetFogNear(7.0f, 0.0, LinearEase);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, 7.0f);
    EXPECT_FALSE(m_field.IsWait());

    // The list is no longer empty after this, so the zero-time change that follows has to queue
    // because it carries a curve.
    m_field.SetFogNear(11.0f, 0.5, LinearEase);
    m_field.SetFogNear(3.0f, 0.0, SinEase);
    EXPECT_EQ(m_field.tweens.size(), 2u);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, 7.0f);
    // Half of the 0.5 s has run, so the value is midway between 7 and 11.
    m_field.Update(0.25);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, 9.0f);
    // A change landing with no time left lets the jump wait a frame.
    m_field.Update(0.25);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, 11.0f);
    m_field.Update(0.125);
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, 3.0f);
    EXPECT_FALSE(m_field.IsWait());
}

TEST_F(BtFieldTest, AChangeAfterAnotherOfItsChannelRunsOnTheLeftoverTimeOfTheSameFrame)
{
    // Eased moves interpolate; the default curve would approach by speed.
    m_field.SetCameraAt({10.0f, 0.0f, 0.0f}, 0.5, SinEase);
    m_field.SetCameraAt({10.0f, 0.0f, 20.0f}, 1.0, LinearEase);
    m_field.SetCameraAt({0.0f, 0.0f, 0.0f}, 0.0, LinearEase); // behind both
    // 0.75 s pays for the first move's 0.5 s and leaves 0.25 s for the second, so two entries
    // remain: the second move and the jump.
    m_field.Update(0.75);
    // The first landed after 0.5 s; the second ran 0.25 of its 1 s with the
    // linear curve, which on the look-at point approaches by speed.
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraTarget.x, 10.0f);
    EXPECT_GT(g_FieldEnv.cameraTarget.z, 0.0f);
    EXPECT_LT(g_FieldEnv.cameraTarget.z, 20.0f);
    ASSERT_EQ(m_field.tweens.size(), 2u);
    EXPECT_DOUBLE_EQ(m_field.tweens[0].elapsed, 0.25);
    // The second move needs 0.75 s more. The remaining 0.25 s lets the jump behind it land within
    // the same Update.
    m_field.Update(1.0);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraTarget.z, 0.0f);
    EXPECT_FALSE(m_field.IsWait());
}

TEST_F(BtFieldTest, AWaitHoldsEverythingBehindItUntilTheChangesAheadAreDoneAndItsOwnTimeMore)
{
    m_field.SetFogNear(8.0f, 0.5, LinearEase);
    m_field.SetWait(1.0);
    // Nothing else is queued on the fog far channel, so only the wait can hold this jump back. Its
    // curve matters: without one it would be written at once.
    m_field.SetFogFar(40.0f, 0.0, LinearEase);
    struct Step {
        double dt;
        float fogEnd;
        bool waiting;
    };
    // The steps are exact binary fractions, so their sums carry no rounding error that could move
    // a landing to another frame.
    const Step steps[] = {
        {0.25, 0.0f, true},  // fog start half way
        {0.5, 0.0f, true},   // fog start landed, 0.25 s of the wait run
        {0.5, 0.0f, true},   // 0.75 s
        {0.375, 40.0f, false}, // 1.125 s: the jump behind it lands in the same frame
    };
    for (const Step& step : steps) {
        m_field.Update(step.dt);
        EXPECT_FLOAT_EQ(g_FieldEnv.fogEnd, step.fogEnd);
        EXPECT_EQ(m_field.IsWait(), step.waiting);
    }
    EXPECT_FLOAT_EQ(g_FieldEnv.fogStart, 8.0f);
}

TEST_F(BtFieldTest, ASpeedModeMoveTakesItsApproachTimeAndAShortOneLandsAtOnce)
{
    g_FieldEnv.cameraDistance = 80.0f;
    // A negative duration asks for speed mode, where the time follows from the distance. The 0.005
    // left here is small enough to need no frames.
    m_field.SetCameraDis(80.005f, -1.0, nullptr);
    m_field.Update(1.0 / 64);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraDistance, 80.005f);
    EXPECT_FALSE(m_field.IsWait());

    // Zoom speed 1 halves the distance left each frame: 1 -> 1/128 takes 7 frames.
    m_field.SetCameraDis(81.005f, -1.0, SinEase);
    m_field.Update(1.0 / 64);
    ASSERT_EQ(m_field.tweens.size(), 1u);
    // After six halvings 1/64, about 0.016, is still too far; after seven 1/128, about 0.008, is
    // close enough. Seven frames at 60 per second give the duration.
    EXPECT_DOUBLE_EQ(m_field.tweens[0].duration, 7.0 / 60);
    EXPECT_GT(g_FieldEnv.cameraDistance, 80.005f);
    m_field.Update(0.25);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraDistance, 81.005f);
}

TEST(CameraApproachTimeTest, CountsFramesAndStaysBoundedForAnySpeed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Expected times are written in frames at 60 per second, while the function returns seconds.
    // The huge speed is capped at 36000 frames, or 600 s. A NaN speed behaves like speed 0, and a
    // NaN difference counts as no distance at all.
    const struct {
        float difference, speed;
        double frames;
    } kCases[] = {
        {1.0f, 1.0f, 7},    // halving
        {-1.0f, 1.0f, 7},   // by size
        {0.01f, 5.0f, 0},
        {3.0f, 0.0f, 1},    // speed 0 lands in one frame
        {3.0f, -1.0f, 1},   // below 0 counts as 0, never a division by zero
        {3.0f, -7.0f, 1},
        {1.0f, static_cast<float>(INT_MAX), 60 * 600},
        {1.0f, static_cast<float>(nan), 1},
        {static_cast<float>(nan), 1.0f, 0},
    };
    for (const auto& c : kCases)
        EXPECT_DOUBLE_EQ(CameraApproachTime(c.difference, c.speed), c.frames / 60) << c.difference << " " << c.speed;
}

TEST_F(BtFieldTest, KeepingTheCameraKeepsWhatWasAskedForNotWhatIsReachedSoFar)
{
    m_field.SetCameraAt({5.0f, 6.0f, 7.0f}, 2.0, SinEase);
    m_field.SetCameraAxis(1.5f, 2.0, SinEase);
    m_field.Update(0.5);
    // Only a quarter of both moves has run, yet the stored camera must hold their end values.
    m_field.KeepCamera();
    EXPECT_FLOAT_EQ(m_field.kept.cameraTarget.z, 7.0f);
    EXPECT_FLOAT_EQ(m_field.kept.cameraYaw, 1.5f);

    // These jumps drop the unfinished moves and zero the values, so the 6 and 1.5 read after
    // restoring can only come from the kept camera.
    m_field.SetCameraAt({0.0f, 0.0f, 0.0f}, 0.0, nullptr);
    m_field.SetCameraAxis(0.0f, 0.0, nullptr);
    m_field.RestoreCamera(0.0, nullptr);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraTarget.y, 6.0f);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraYaw, 1.5f);
    EXPECT_FALSE(m_field.IsWait());
}

TEST_F(BtFieldTest, ShakeEndsWithItsTime)
{
    m_field.SetCameraShake(2.0f, 0.5);
    m_field.Update(0.25);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraShake, 2.0f);
    // The strength does not fade on the way: it is still 2 at 0.25 s and drops to 0 once the full
    // 0.5 s is used up.
    m_field.Update(0.25);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraShake, 0.0f);

    m_field.SetCameraShake(3.0f, 0.0);
    m_field.Update(0.0);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraShake, 0.0f);
    // NaN compares false with everything, so a plain test for time used up would let this shake
    // run forever.
    m_field.SetCameraShake(3.0f, std::numeric_limits<double>::quiet_NaN());
    m_field.Update(0.1);
    EXPECT_FLOAT_EQ(g_FieldEnv.cameraShake, 0.0f);
}

TEST_F(BtFieldTest, ColoursBlendByComponentAndLandOnTheRoundedColour)
{
    g_FieldEnv.fogColor = 0xFF000000;
    m_field.SetFogColor(1.0f, 0.5f, 0.0f, 1.0f, 1.0, nullptr);
    // Halfway, red is 127.5 and rounds to 0x80, green is 63.75 and rounds to 0x40, and alpha stays
    // at 0xFF.
    m_field.Update(0.5);
    EXPECT_EQ(g_FieldEnv.fogColor, 0xFF804000u);
    m_field.Update(0.5);
    EXPECT_EQ(g_FieldEnv.fogColor, 0xFFFF8000u);
    EXPECT_EQ(m_field.target.fogColor, 0xFFFF8000u);

    // Components are limited to 0 to 1 before packing: 2 becomes 0xFF, while -1 and NaN become 0.
    m_field.SetFogColor(2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0, nullptr);
    EXPECT_EQ(g_FieldEnv.fogColor, 0x00FF0000u);
}

TEST_F(BtFieldTest, SpeedsSetEveryComponentTheyStandFor)
{
    m_field.SetCameraMoveSpeed(4.0f, 0.0, nullptr);
    m_field.SetCameraRotateSpeed(3.0f, 0.0, nullptr);
    m_field.SetCameraZoomSpeed(2.0f, 0.0, nullptr);
    // Slots 0 to 2 take the move speed, 3 and 4 the rotate speed and 5 the zoom speed.
    const float expected[6] = {4, 4, 4, 3, 3, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(g_FieldEnv.cameraSpeeds[i], expected[i]) << i;
}

TEST_F(BtFieldTest, CancellingKeepsTheOrderOfTheRest)
{
    m_field.SetFogNear(1.0f, 1.0, nullptr);
    m_field.SetFogFar(2.0f, 1.0, nullptr);
    m_field.SetFogNear(3.0f, 1.0, nullptr);
    m_field.SetWait(1.0);
    // The two fog near entries sit on either side of fog far, so removal has to close gaps without
    // reordering what stays.
    m_field.CancelChanges(kChannelFogNear);
    ASSERT_EQ(m_field.tweens.size(), 2u);
    EXPECT_EQ(m_field.tweens[0].type, kChannelFogFar);
    EXPECT_EQ(m_field.tweens[1].type, kChannelWait);
    // The full set of channels covers the wait entry as well, which leaves the list empty.
    m_field.CancelChanges(kAllFieldChannels);
    EXPECT_FALSE(m_field.IsWait());
}

} // namespace
