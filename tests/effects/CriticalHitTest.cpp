/*
 * Drives critical hits, a rising hit, a twinkle and a few shared spawn helpers through chosen time
 * steps and checks which particles and sounds come out, and when. A typical test spawns an effect,
 * advances it with Step or UpdateAllEffects, then reads what was made since the previous reading;
 * a reading whose result is dropped keeps earlier particles out of the next one. Time passes only
 * through the steps given, so an event can be placed no more finely than the step that contains
 * it. Loops run until the effect has left the registry or its layer count is zero.
 */
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "effects/Registry.h"
#include "effects/battle/CriticalHit.h"
#include "effects/battle/SharedSpawns.h"
#include "effects/battle/UpperHit.h"
#include "render/Primitive.h"
#include "tests/effects/HeavyHitFixture.h"

namespace {

using CriticalHitTest = HeavyHitFixture;
using Counts = HeavyHitFixture::Counts;

constexpr double kFrame = 1.0 / 60;

bool EmittersLive() { return g_EffectLayerCounts[16] > 0; }

bool UpperHitLive()
{
    // Layer counts cannot tell one effect class from another, so the registry is searched by type.
    // A null slot fails the cast and is passed over.
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
        if (dynamic_cast<efEffect::CUpperHitEx*>(g_EffectRegistry.m_slots[i]) != nullptr)
            return true;
    }
    return false;
}

// Without the charge-up's needles (unmoving balls on layer 2).
Counts WithoutCharge(Counts counts)
{
    // The keys must match exactly: "L2 ball_03 moving" belongs to a firing and stays. Erasing an
    // absent key does nothing, so this also works on steps without needles.
    counts.erase("L2 ball_03");
    counts.erase("L2 ball_05");
    return counts;
}

TEST_F(CriticalHitTest, TwoFiringsInSeparateUpdatesMakeTheirSlashesRingsFlashesAndBalls)
{
    const struct {
        efEffect::CCriticalHit* (*spawn)(const D3DXVECTOR3&);
        std::vector<std::string> sounds;
    } kCases[] = {
        {SpawnCriticalHitBlue, {"ef933"}},
        {SpawnCriticalHitRed, {"sb023", "sb024"}},
        {SpawnCriticalHitOrange, {"sb021", "sb023", "ef073"}},
    };
    // One firing makes 29 particles. Both firings are compared with this same set, as the second
    // differs in roll and size but not in what it is made of.
    const Counts kFiring{{"L2 recite_0 quad", 1}, {"L2 circle_01 quad", 1}, {"L2 recite_0", 2},
                         {"L3 recite_0", 1},      {"L2 ball_03 moving", 24}};
    for (const auto& c : kCases) {
        c.spawn(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(TakeSounds(), c.sounds);
        EXPECT_TRUE(WithoutCharge(Step(0.0)).empty());
        // The steps add up to 0.012, 0.112 and 0.162 s. The first firing falls within the first of
        // them, the 0.1 s step stays clear of both, and the second firing comes in the last.
        EXPECT_EQ(WithoutCharge(Step(0.012)), kFiring);
        EXPECT_TRUE(WithoutCharge(Step(0.1)).empty());
        EXPECT_EQ(WithoutCharge(Step(0.05)), kFiring);
        EXPECT_FALSE(EmittersLive()) << "the charge-up ends at 0.15 s too";
        ClearAllEffects();
    }
}

TEST_F(CriticalHitTest, TheSecondSlashIsNotRolledAndIsLarger)
{
    SpawnCriticalHitRed(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    std::vector<const CPrimitive*> slashes;
    for (double step : {0.0, 0.012, 0.15}) {
        UpdateAllEffects(step);
        for (const CBillboard* particle : NewParticleList()) {
            // The texture name is not enough, as each firing also makes "recite_0" particles that
            // are not quads. The cast leaves one slash per firing.
            const auto* quad = dynamic_cast<const CPrimitive*>(particle);
            if (quad != nullptr && TextureName(quad->m_texture) == "recite_0")
                slashes.push_back(quad);
        }
    }
    ASSERT_EQ(slashes.size(), 2u);
    // Seen level from the south, the roll alone tips the facing axis sideways:
    // 45 +- 15 degrees on the first firing, at most 15 on the second.
    EXPECT_GE(std::fabs(slashes[0]->m_axis.x), std::sin(0.5236f) - 1e-4f);
    // 0.2618 is 15 degrees in radians and 0.5236 is 30, the least roll of the first firing (45 -
    // 15).
    EXPECT_LE(std::fabs(slashes[1]->m_axis.x), std::sin(0.2618f) + 1e-4f);
    const float ratio = slashes[1]->m_sizeTrack.first[0] / slashes[0]->m_sizeTrack.first[0];
    // Each size may vary by a tenth either way around a nominal ratio of 1.2, so the bounds pair
    // the smallest second slash with the largest first one and the reverse: about 0.98 to 1.47.
    EXPECT_GE(ratio, 1.2f * 0.9f / 1.1f);
    EXPECT_LE(ratio, 1.2f * 1.1f / 0.9f);
    EXPECT_EQ(slashes[0]->m_initial.billboard.texture.u0, 0.6f);
    EXPECT_EQ(slashes[0]->m_initial.billboard.texture.v1, 0.4f);
}

TEST_F(CriticalHitTest, ARisingHitAtSixtyFramesMakesSixBurstsAndStopsSparkingAfterAQuarterSecond)
{
    SpawnUpperHitEx(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef073", "ef060", "ef061", "ef803", "ef064", "ef077"}));
    const Counts start = Step(0.0);
    EXPECT_EQ(start.at("L2 circle_11"), 1);
    EXPECT_EQ(start.at("L2 ball_02 moving"), 24);
    std::vector<double> burstTimes;
    double time = 0.0, lastSpark = 0.0;
    // The one-second cap keeps a hit that never ends from hanging the test; the checks on the
    // times below would then fail.
    while (UpperHitLive() && time < 1.0) {
        time += kFrame;
        const Counts made = Step(kFrame);
        // Each burst starts with two "explo_00" balls.
        if (made.count("L2 explo_00") != 0) {
            EXPECT_EQ(made.at("L2 explo_00"), 2) << time;
            burstTimes.push_back(time);
        }
        if (made.count("L2 spark_ball") != 0)
            lastSpark = time;
    }
    ASSERT_EQ(burstTimes.size(), 6u) << ::testing::PrintToString(burstTimes);
    EXPECT_NEAR(burstTimes.back(), 0.3, kFrame);
    // The loop stops after the frame in which the hit disappears, so equal times mean that the
    // last burst and the removal share one update.
    EXPECT_NEAR(time, burstTimes.back(), 1e-9) << "the sixth burst ends it";
    EXPECT_NEAR(lastSpark, 0.25, kFrame);
    // The frame with the last spark must have begun before the quarter second, so sparks may
    // overrun it by less than one frame.
    EXPECT_LT(lastSpark - kFrame, 0.25);
}

TEST_F(CriticalHitTest, ALongStepMakesSeveralBurstsRisingInOrder)
{
    // The pointer is not kept: the effect is reached through the registry, which UpdateAllEffects
    // runs. The size of 6 gives the heights below, for example 3 x 6 x 0.1 = 1.8.
    new efEffect::CUpperHitEx(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 6.0f, false);
    UpdateAllEffects(0.0);
    NewParticleList();
    UpdateAllEffects(0.16); // crosses 0.05, 0.1 and 0.15
    std::vector<float> heights;
    for (const CBillboard* particle : NewParticleList()) {
        if (TextureName(particle->m_texture) == "explo_00")
            heights.push_back(particle->m_initial.billboard.position.y);
    }
    // Two balls per burst, at 3 x size x progress with progress 0, 0.1, 0.2.
    const float expected[] = {0.0f, 0.0f, 1.8f, 1.8f, 3.6f, 3.6f};
    // Heights are compared by position in the list, so this also checks that a single long step
    // makes its bursts from the lowest to the highest.
    ASSERT_EQ(heights.size(), std::size(expected));
    for (size_t i = 0; i < heights.size(); ++i)
        EXPECT_NEAR(heights[i], expected[i], 1e-4f) << i;
}

TEST_F(CriticalHitTest, ATwinkleOfFourTenthsSparksThreeTimesAndEndsAtNineTenthsOfItsLife)
{
    new efEffect::CTwinkleBom(0.4, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 2.0f, 0x80C84146, 2.2f);
    EXPECT_EQ(Step(0.0), (Counts{{"L2 explo_00", 2}}));
    std::vector<double> sparkTimes;
    double time = 0.0;
    while (EmittersLive() && time < 1.0) {
        time += kFrame;
        const Counts made = Step(kFrame);
        if (!made.empty()) {
            EXPECT_EQ(made, (Counts{{"L2 ball_02 moving", 20}})) << time;
            sparkTimes.push_back(time);
        }
    }
    ASSERT_EQ(sparkTimes.size(), 3u);
    // These are 0.6, 0.75 and 0.9 of the 0.4 s life. The last one is also the end of the effect,
    // which is why the loop time is held to 0.36 below.
    const double marks[] = {0.24, 0.3, 0.36};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sparkTimes[i], marks[i], kFrame) << i;
    EXPECT_NEAR(time, 0.36, kFrame);
}

TEST_F(CriticalHitTest, SharedSpawnsShapeTheirParticles)
{
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(SpawnGrowingRing("circle_11", 0.7, at, 60.0f, 0xC8C86432, 3, 1));
    EXPECT_FALSE(SpawnGrowingRing("circle_11", 0.7, at, 60.0f, 0xC8C86432, 40, 1)) << "no such layer";
    const CBillboard* streak = SpawnSparkStreak(0.5, 4.0f, 0.2f, 0xA0C84146, 0.3f, 3.0f, at);
    ASSERT_NE(streak, nullptr);
    EXPECT_FLOAT_EQ(streak->m_initial.billboard.halfHeight, 0.7f * 4.0f);
    EXPECT_EQ(streak->m_initial.billboard.texture.u1, 0.25f);
    EXPECT_EQ(streak->m_pivotTrack.first[1], 3.0f);
    SpawnBallBurst(at, 8.0f, 0xC86432, 24);
    std::vector<const CBillboard*> made = NewParticleList();
    // One ring, one streak and 24 balls. The ring refused for its layer must add nothing.
    ASSERT_EQ(made.size(), 26u);
    for (const CBillboard* ball : made) {
        if (TextureName(ball->m_texture) != "ball_03")
            continue;
        const float* end = ball->m_positionTrack.first;
        // The farthest a ball may go is 1.2 x 8 x 1.5 = 14.4 units from the origin, where the
        // burst is placed.
        EXPECT_LE(std::sqrt(end[0] * end[0] + end[1] * end[1] + end[2] * end[2]), 1.2f * 8.0f * 1.5f + 1e-3f);
    }
    // A late smoke starts 0.2 s into its course and so emits for 0.4 s.
    SpawnSmoke(at, 18.0f, 0xA0C8C8C8, true);
    NewParticleList();
    int puffs = 0;
    for (UpdateAllEffects(0.0); EmittersLive();) {
        const Counts made = Step(kFrame);
        puffs += made.count("L1 smoke_00 moving") != 0 ? made.at("L1 smoke_00 moving") : 0;
    }
    // The tolerance admits 33 or 34 puffs, roughly one every 0.012 s over the 0.4 s.
    EXPECT_NEAR(puffs, 33.5, 1.0);
}

} // namespace
