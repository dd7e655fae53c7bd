/*
 * Checks the parts that effects are built from: track interpolators, the emission counter, hit
 * sparks, delayed effects, smoke puffs and texture preloading. The first tests call pure functions
 * with hand-worked numbers. The others spawn through the fixture and then inspect the global
 * billboard batchers and the effect registry, where a leak or a wrongly refused particle would
 * show.
 */
#include <cmath>
#include <vector>

#include "effects/DelayEffect.h"
#include "effects/Emitter.h"
#include "effects/HitSpark.h"
#include "engine/gfx/D3DTexture.h"
#include "render/Billboard.h"
#include "render/ParticleCurves.h"
#include "render/TrackFunctions.h"
#include "tests/effects/EffectsFixture.h"

namespace {

using BuildingBlocksTest = EffectsFixture;

TEST(TrackFunctionTest, InterpolatorsFollowTheirRules)
{
    const float start[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const float end[4] = {3.0f, 6.0f, -1.0f, 0.0f};
    float out[4] = {};
    // Arguments are elapsed time, then lifetime: 0.5 of 2.0 is a quarter of the way, so 1 goes to
    // 1.5 on its way to 3, and 4 goes to 3 on its way to 0.
    InterpolateVector4To(out, start, 0.5, 2.0, LinearEase, end, nullptr);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[3], 3.0f);
    InterpolateScalarTo(out, start, 2.0, 2.0, LinearEase, end, nullptr);
    EXPECT_EQ(out[0], 3.0f);
    InterpolateVector2To(out, start, 1.0, 2.0, LinearEase, end, nullptr);
    EXPECT_EQ(out[1], 4.0f);
    InterpolateColorTo(out, start, 1.0, 2.0, LinearEase, end, nullptr);
    EXPECT_EQ(out[2], 1.0f);
    // Seconds, not progress: sqrt(4) = 2 gives start + 2 v + a e^2 / 2.
    const float velocity[3] = {1.0f, 0.0f, 0.0f};
    const float acceleration[3] = {0.0f, -30.0f, 0.0f};
    // The elapsed 4.0 is far beyond the lifetime of 0.5, so a version working on clamped progress
    // would fail. With e = 2, x is 1 + 2 = 3 and y is 2 - 30 x 4 / 2 = -58.
    InterpolateBallistic(out, start, 4.0, 0.5, SqrtEase, velocity, acceleration);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f - 60.0f);
    EXPECT_NEAR(FlickerEase(0.05), 1.0f, 1e-6);
    EXPECT_NEAR(FlickerEase(0.1), 0.0f, 1e-5);
}

TEST(EmitterTest, EmissionFollowsTimeNotFrames)
{
    // The times are 0, 0.03, 0.06 and 0.09. The marks at 0.04 and 0.08 fall in the third and
    // fourth steps, and the zero step emits nothing.
    const double steps[] = {0.0, 0.03, 0.03, 0.03};
    std::vector<int> emitted;
    double time = 0.0;
    for (double step : steps) {
        time += step;
        emitted.push_back(EmittedInStep(time, step, 0.04));
    }
    EXPECT_EQ(emitted, (std::vector<int>{0, 0, 1, 1}));
}

TEST(EmitterTest, RoundedFrameTimesNeitherLoseNorRepeatAMark)
{
    // At 60 frames a second the summed time reads 0.24999999999999997 and
    // then 0.26666666666666666, whose time - step is 0.25 exactly.
    for (double period : {0.05, 0.01, 0.07, 0.005}) {
        double time = 0.0;
        int emitted = 0;
        for (int frame = 0; frame < 60; ++frame) {
            time += 1.0 / 60;
            emitted += EmittedInStep(time, 1.0 / 60, period);
        }
        // One second holds 1 / period marks, for example 14 for 0.07. The small addend keeps a
        // quotient just under a whole number from being cut to the one below.
        EXPECT_EQ(emitted, static_cast<int>(std::floor(1.0 / period + 1e-9))) << period;
    }
}

TEST_F(BuildingBlocksTest, AHitSparkThrowsTwentySparksAndAFlash)
{
    SpawnHitSparkRed(D3DXVECTOR3(0.0f, 1.0f, 0.0f), 0.0f);
    // Twenty thrown sparks plus three billboards without a position track.
    EXPECT_EQ(LiveBillboards(2), 23);
    const CVertexMgr* batcher = g_VertexMgrTable[2];
    int falling = 0;
    for (int i = 0; i < batcher->m_pool.Count(); ++i) {
        const CBillboard* particle = batcher->m_pool[i];
        // Pool slots can be empty, so each is tested before use.
        if (particle == nullptr || particle->m_positionTrack.Skipped())
            continue;
        ++falling;
        const BillboardTrack<3>& track = particle->m_positionTrack;
        EXPECT_EQ(track.function, InterpolateBallistic);
        EXPECT_EQ(track.first[0], 0.0f) << "scale 0: no throw";
        EXPECT_EQ(track.first[1], 0.0f);
        // The downward pull does not depend on the scale, unlike the throw.
        EXPECT_EQ(track.second[1], -30.0f);
        EXPECT_EQ(particle->m_depthTest, 0);
        EXPECT_EQ(particle->m_initial.billboard.color & 0xFFFFFF, 0xC86432u);
    }
    EXPECT_EQ(falling, 20);
}

TEST_F(BuildingBlocksTest, AStreamOfHitsStopsGrowingTheRegistry)
{
    const float at[3] = {0.0f, 1.0f, 0.0f};
    int warmCount = 0;
    for (int frame = 0; frame < 240; ++frame) {
        // A hit every six frames is one each 0.1 s, the same as the delay, so old effects finish
        // as new ones arrive.
        if (frame % 6 == 0) {
            ASSERT_TRUE(CreateDelayEffect(13000, at, 1.0f, 0.1, nullptr, 0.0));
        }
        UpdateAllEffects(1.0 / 60);
        // By now 21 hits have been made, so the registry has reached its steady size; the
        // remaining 19 must not enlarge it.
        if (frame == 120)
            warmCount = g_EffectRegistry.m_slots.Count();
    }
    // Each hit's delayed effect takes the slot the last one freed.
    EXPECT_EQ(g_EffectRegistry.m_slots.Count(), warmCount);
    EXPECT_LE(warmCount, 3);
}

TEST_F(BuildingBlocksTest, ARefusedBillboardGetsNoTracks)
{
    // A layer outside 0-16 has no batcher, so every billboard is refused.
    SpawnSmokePuffs(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f, 0xFFFFFF, nullptr, 0.0, 40, true, 1.0);
    // The same call with a valid layer makes three puffs, and no more may be counted there after
    // the refused call.
    SpawnSmokePuffs(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f, 0xFFFFFF, nullptr, 0.0, 3, true, 1.0);
    EXPECT_EQ(LiveBillboards(3), 3);
}

TEST_F(BuildingBlocksTest, AFailedPreloadLeavesTheShrinkAtOne)
{
    EffectResourceList resources;
    resources.Preload("no_such_picture");
    EXPECT_TRUE(resources.m_textures.empty());
    // The shrink is global state that outlives the list, so a failed load must leave it at 1.
    EXPECT_EQ(D3D_GetTextureShrink(), 1u);
}

} // namespace
