/*
 * Checks the timing curves and the code that applies them to moving values, along with two small
 * containers used beside them. An ease function maps a progress to a factor, and the track
 * functions scale a rate, an end point or an envelope by that factor, writing the result through
 * their first argument. Expected values are worked out by hand or from the same ease function, so
 * a change of a curve or of the order of the table shows here. The camera key and the index pool
 * are tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/CameraKey.h"
#include "render/Easing.h"
#include "render/IndexSlotPool.h"
#include "render/ParticleCurves.h"
#include "render/TrackFunctions.h"

namespace {

// Without a curve the progress passes through unchanged and unclamped, so -2 stays -2.
TEST(EasingTest, WithoutACurveProgressIsLinear)
{
    EXPECT_EQ(Eased(nullptr, 0.3), 0.3);
    EXPECT_EQ(Eased(nullptr, -2.0), -2.0);
    EXPECT_EQ(Eased(RLinearEase, 0.75), 0.5);
}

TEST(EasingTest, PlainCurvesRunFromZeroToOneAndReturnCurvesComeBack)
{
    // Starts at 1 because entry 0 differs between the tables: null in g_EaseTable, and OneEase in
    // g_ShellEaseTable, so only the latter can be called without a null check.
    for (int type = 1; type < kEaseTypeCount; ++type) {
        const EaseFunc ease = g_EaseTable[type];
        ASSERT_NE(ease, nullptr) << type;
        EXPECT_EQ(g_ShellEaseTable[type], ease) << type;
        if (type == 8 || type == 19) {
            // Base 1 to any power: the change jumps to its end at once.
            for (double t : {0.0, 0.3, 1.0})
                EXPECT_EQ(ease(t), 1.0f) << type;
            continue;
        }
        EXPECT_NEAR(ease(0.0), 0.0f, 1e-6f) << type;
        // Types below 12 end at 1. From 12 on the curve peaks at half time and is back at 0 at the
        // end, so moving an entry across this border changes what it must do.
        if (type < 12) {
            EXPECT_NEAR(ease(1.0), 1.0f, 1e-6f) << type;
        } else {
            EXPECT_NEAR(ease(0.5), 1.0f, 1e-6f) << type;
            EXPECT_NEAR(ease(1.0), 0.0f, 1e-6f) << type;
        }
    }
    EXPECT_EQ(g_EaseTable[0], nullptr);
    EXPECT_EQ(g_ShellEaseTable[0], OneEase);
    EXPECT_EQ(OneEase(-7.0), 1.0f);
}

TEST(EasingTest, NamedValuesOfTheCurves)
{
    struct Case {
        const char* name;
        EaseFunc ease;
        double t;
        float expected;
    };
    // The fold is 1 - |2t - 1|, so 0.75 gives 0.5, and its fourth power at 0.25 is 0.5^4 = 0.0625.
    // The nested roots amount to a sixteenth root: 0.0001 gives 0.562. The cosine curve is (1 -
    // cos(pi * t)) / 2.
    const Case cases[] = {
        {"nested roots jump early", Sqrt4Ease, 0.0001, 0.5623413f},
        {"cos eases in and out", CosEase, 0.25, 0.14644662f},
        {"sin", SinEase, 0.5, 0.70710677f},
        {"fourth power of the fold", RPow4Ease, 0.25, 0.0625f},
        {"fold", RLinearEase, 0.75, 0.5f},
        {"rcos", RCosEase, 0.25, 0.5f},
        {"two humps", RSin2Ease, 0.25, 1.0f},
        {"two humps", RSin2Ease, 0.75, 1.0f},
        {"two humps", RSin2Ease, 0.5, 0.0f},
    };
    for (const Case& test : cases)
        EXPECT_NEAR(test.ease(test.t), test.expected, 1e-6f) << test.name << " at " << test.t;
}

TEST(EasingTest, HumpCurvesHaveTheirNumberOfHumps)
{
    const std::pair<EaseFunc, int> curves[] = {{RSinEase, 1}, {RSin2Ease, 2}, {RSin3Ease, 3}, {RSin4Ease, 4}};
    for (const auto& [ease, humps] : curves) {
        int peaks = 0;
        // 1200 puts every expected peak exactly on a step: for three humps at 200, 600 and 1000,
        // for four at 150, 450, 750 and 1050.
        constexpr int kSteps = 1200;
        for (int i = 1; i < kSteps; ++i) {
            const double t = static_cast<double>(i) / kSteps;
            const float here = ease(t);
            // Strict on the left but not on the right, so a flat top of two equal samples counts
            // once. The 0.999 limit keeps small ripples from rounding out of the count.
            if (here > ease(t - 1.0 / kSteps) && here >= ease(t + 1.0 / kSteps) && here > 0.999f)
                ++peaks;
        }
        EXPECT_EQ(peaks, humps);
    }
}

TEST(TrackFunctionTest, RateAndEnvelope)
{
    const float start = 2.0f;
    float out = 0.0f;
    const float rate = 3.0f;
    // 2 + 3 * 2^2 = 14; with the progress 2 / 10 it would be 2.12.
    InterpolateScalarRate(&out, &start, 2.0, 10.0, Pow2Ease, &rate, nullptr);
    EXPECT_FLOAT_EQ(out, 14.0f); // the curve takes the elapsed seconds, not the progress

    const float startVector[3] = {1, 2, 3};
    const float rates[3] = {1, 0, -1};
    float vector[3];
    // The root of 0.25 is 0.5, so each component moves by half its rate: 1 + 0.5, 2 + 0, 3 - 0.5.
    InterpolateVector3Rate(vector, startVector, 0.25, 1.0, SqrtEase, rates, nullptr);
    EXPECT_FLOAT_EQ(vector[0], 1.5f);
    EXPECT_FLOAT_EQ(vector[1], 2.0f);
    EXPECT_FLOAT_EQ(vector[2], 2.5f);

    const float fadeIn = 0.2f;
    const float fadeOut = 0.7f;
    // The start value 2 is scaled up until 0.2 and down from 0.7 to the end. At 0.1 the factor is
    // 0.1 / 0.2 = 0.5, at 0.85 it is 0.15 / 0.3 = 0.5, and between the two limits it is 1.
    const std::pair<double, float> envelope[] = {{0.1, 1.0f}, {0.5, 2.0f}, {0.85, 1.0f}, {1.0, 0.0f}};
    for (const auto& [elapsed, expected] : envelope) {
        InterpolateScalarEnvelope(&out, &start, elapsed, 1.0, LinearEase, &fadeIn, &fadeOut);
        EXPECT_NEAR(out, expected, 1e-5f) << elapsed;
    }

    out = 5.0f;
    // The output must keep the 5 set before the call: a skipped track writes nothing, not even its
    // start value.
    SkipTrack(&out, &start, 1.0, 1.0, LinearEase, &rate, &rate);
    EXPECT_EQ(out, 5.0f);
}

TEST(TrackFunctionTest, OrbitCirclesTheEasedLine)
{
    const float start[3] = {1, 0, 0};
    const float end[3] = {5, 4, 0};
    const float heading = 0.5f;
    // The second value is the radius; at 0 just the eased line is left, which the loop below
    // checks.
    const float noOrbit[3] = {3.0f, 0.0f, heading};
    const float orbit[3] = {3.0f, 2.0f, heading};
    float plain[3];
    float circling[3];
    InterpolateOrbit(plain, start, 0.5, 1.0, SinEase, end, noOrbit);
    const float k = SinEase(0.5);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(plain[i], start[i] + (end[i] - start[i]) * k);

    // At time 0 the line is still at its start, so what remains is the circle's offset: radius 2
    // at the starting angle, with the cosine on x and the sine on z. The height is not touched.
    InterpolateOrbit(circling, start, 0.0, 1.0, LinearEase, end, orbit);
    EXPECT_FLOAT_EQ(circling[0], 1.0f + 2.0f * std::cos(heading));
    EXPECT_FLOAT_EQ(circling[1], 0.0f);
    EXPECT_FLOAT_EQ(circling[2], 2.0f * std::sin(heading));
}

TEST(CameraKeyTest, ArithmeticWorksFloatByFloat)
{
    CameraKey a{};
    CameraKey b{};
    // The two ramps differ in slope, so an operator that skips or mixes up a float gives a wrong
    // value.
    for (int i = 0; i < CameraKey::kFloats; ++i) {
        a.values[i] = static_cast<float>(i + 1);
        b.values[i] = static_cast<float>(2 * i);
    }
    const CameraKey zero = a * 0.0f;
    const CameraKey none = a - a;
    const CameraKey halfway = a + (b - a) * 0.5f;
    for (int i = 0; i < CameraKey::kFloats; ++i) {
        EXPECT_EQ(zero.values[i], 0.0f);
        EXPECT_EQ(none.values[i], 0.0f);
        EXPECT_FLOAT_EQ(halfway.values[i], (a.values[i] + b.values[i]) / 2);
    }
    static_assert(sizeof(CameraKey) == 56);
}

TEST(IndexSlotPoolTest, FreedIndicesComeBackByTheRule)
{
    int objects[10];
    IndexSlotPool<int> pool;
    for (int& object : objects)
        pool.Add(&object);
    // Add takes the index freed last, so freeing 3 then 7 returns 7 first.
    pool.Free(3);
    pool.Free(7);
    EXPECT_EQ(pool.Add(&objects[0]), 7);
    EXPECT_EQ(pool.Add(&objects[0]), 3);
    pool.Free(7);
    pool.Free(3);
    pool.Free(5);
    // Takes 3 out of the middle of the freed indices 7, 3, 5 without disturbing the rest: Add then
    // gives 5 and 7, and the pool grows to index 10 only once no freed index is left.
    EXPECT_EQ(pool.AddLowestFree(&objects[1]), 3);
    EXPECT_EQ(pool.Add(&objects[1]), 5);
    EXPECT_EQ(pool.Add(&objects[1]), 7);
    EXPECT_EQ(pool.Add(&objects[1]), 10);
    EXPECT_EQ(pool.Count(), 11);
    EXPECT_TRUE(pool.HasLive());
}

} // namespace
