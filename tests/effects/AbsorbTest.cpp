/*
 * Checks the timing and paths of the absorb, shot ball, wave impact and surrounding smoke effects.
 * Each test spawns an effect, steps the clock by hand and looks at the particles, models and
 * sounds made since the last look. Taking the new particles also empties that list, so the order
 * of looking and stepping matters.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effects/EffectKinds.h"
#include "effects/Registry.h"
#include "effects/SmokeAround.h"
#include "effects/battle/Absorb.h"
#include "render/Billboard.h"
#include "tests/effects/StormFixture.h"

namespace {

using AbsorbTest = StormFixture;
using Counts = HeavyHitFixture::Counts;

constexpr double kFrame = 1.0 / 60;

// Computes where a particle will be at a given age without moving it, by running its position
// track from the starting position. The track writes three floats from x on. The orb loop drops
// particles with a skipped track before calling this.
D3DXVECTOR3 PositionAt(const CBillboard& particle, double elapsed)
{
    D3DXVECTOR3 at;
    particle.m_positionTrack.Evaluate(&at.x, &particle.m_initial.billboard.position.x, elapsed, particle.m_lifetime);
    return at;
}

TEST_F(AbsorbTest, EveryOrbEndsAtTheGatherPointAndTheGlowComesWithTheFastest)
{
    // Whether the gather updates come on time or one comes late, the glow is
    // as old as the time since the fastest orb arrived.
    for (const double lateStep : {kFrame, 0.3}) {
        SCOPED_TRACE(lateStep);
        const D3DXVECTOR3 source(10.0f, 3.0f, 0.0f), gather(0.0f, 3.0f, 20.0f);
        efEffect::CEffectSuck* suck = SpawnEffectSuck(source, gather);
        ASSERT_NE(suck, nullptr);
        EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef044", "ef109"}));
        // Starts at the longest lifetime an orb may have, so the minimum is right even if all orbs
        // take the full second.
        double fastest = 1.0;
        int orbs = 0;
        for (const CBillboard* particle : NewParticleList()) {
            // Other particles spawned with the orbs are left out: those with another picture and
            // those that do not move.
            if (TextureName(particle->m_texture) != "ball_03" || particle->m_positionTrack.Skipped())
                continue;
            ++orbs;
            fastest = std::min(fastest, particle->m_lifetime);
            EXPECT_GE(particle->m_lifetime, 0.7);
            EXPECT_LE(particle->m_lifetime, 1.0);
            EXPECT_EQ(PositionAt(*particle, particle->m_lifetime), gather);
            const D3DXVECTOR3 top = PositionAt(*particle, particle->m_lifetime / 2);
            // Both ends lie at height 3, so being at 3 + 7.2 - 6 = 4.2 or more halfway proves an
            // arc and not a straight line.
            EXPECT_GE(top.y, source.y + 7.2f - 6.0f) << "the orbs rise over a control point";
        }
        EXPECT_EQ(orbs, 20);
        EXPECT_EQ(suck->m_arrivalTime, fastest);

        double time = 0.0;
        UpdateAllEffects(0.0);
        // Discards the particles already made, so that anything listed from here on is new.
        NewParticleList();
        // Stops one step short of the first arrival; until then nothing new may appear.
        while (time + lateStep < fastest) {
            time += lateStep;
            UpdateAllEffects(lateStep);
            EXPECT_TRUE(NewParticleList().empty()) << time;
        }
        // On time, one more frame reaches the arrival. In the late case, with a fastest orb of 0.8
        // the time is 0.6, so the step is 0.45 and the glow must start 0.25 s old.
        const double step = lateStep == kFrame ? kFrame : fastest - time + 0.25;
        time += step;
        UpdateAllEffects(step);
        // The effect is gone once it has made its glow, so the pointer from the spawn must not be
        // used after this.
        EXPECT_FALSE(AnyLive<efEffect::CEffectSuck>());
        std::vector<const CBillboard*> glows;
        // The glow is told apart from anything made with it by its lifetime of 0.6 s.
        for (const CBillboard* particle : NewParticleList())
            if (particle->m_lifetime == 0.6)
                glows.push_back(particle);
        ASSERT_EQ(glows.size(), 1u);
        EXPECT_EQ(glows[0]->m_initial.billboard.position, gather);
        EXPECT_EQ(glows[0]->m_initial.billboard.color, 0xF06464C8u);
        EXPECT_NEAR(glows[0]->m_elapsed, time - fastest, 1e-9);
        ClearAllEffects();
    }
}

TEST_F(AbsorbTest, AShotBallFliesToItsTargetInAFifthOfASecond)
{
    CBillboard* ball = SpawnShotBall(D3DXVECTOR3(0.0f, 2.0f, 0.0f), D3DXVECTOR3(10.0f, 2.0f, 0.0f));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(TextureName(ball->m_texture), "ball_03");
    EXPECT_EQ(ball->m_lifetime, 0.2);
    EXPECT_EQ(PositionAt(*ball, 0.2), D3DXVECTOR3(10.0f, 2.0f, 0.0f));
    // Half the time gives half the way, so the flight is at constant speed.
    EXPECT_EQ(PositionAt(*ball, 0.1), D3DXVECTOR3(5.0f, 2.0f, 0.0f));
}

TEST_F(AbsorbTest, AWaveImpactMakesThreeGroundWavesATenthOfASecondApart)
{
    SpawnWaveImpact(D3DXVECTOR3(4.0f, 7.0f, 2.0f));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef073"}));
    std::vector<double> waveTimes;
    double time = 0.0;
    // The first step is 0 so that a wave made at once is recorded at time 0; the 1-second limit
    // ends the loop if the effect never dies.
    for (double step = 0.0; time < 1.0; step = kFrame) {
        time += step;
        UpdateAllEffects(step);
        const Counts made = NewModels();
        if (made.count("effect06") != 0)
            waveTimes.insert(waveTimes.end(), made.at("effect06"), time);
        if (!AnyLive<efEffect::CWaveImpact>())
            break;
    }
    ASSERT_EQ(waveTimes.size(), 3u);
    for (size_t i = 0; i < waveTimes.size(); ++i)
        EXPECT_NEAR(waveTimes[i], 0.1 * i, kFrame) << i;
    // The effect ends with its third wave, at about 0.2 s.
    EXPECT_NEAR(time, 0.2, kFrame);
}

TEST_F(AbsorbTest, SmokeAroundEmitsTwentyPuffsAtTenPointsEverySecondStep)
{
    const D3DXVECTOR3 centre(5.0f, 1.0f, -5.0f);
    std::vector<int> puffsPerCall;
    for (int call = 0; call < 8; ++call) {
        EmitSmokeAround(0.05, centre, 2.0f, 1.5f);
        const std::vector<const CBillboard*> puffs = NewParticleList();
        puffsPerCall.push_back(static_cast<int>(puffs.size()));
        // Points are compared exactly, so the two puffs of a pair must share the very same x and
        // z. Twenty puffs in pairs give the ten points.
        std::multiset<std::pair<float, float>> points;
        for (const CBillboard* puff : puffs) {
            EXPECT_EQ(puff->m_layer, 1);
            EXPECT_EQ(TextureName(puff->m_texture), "smoke_00");
            EXPECT_EQ(puff->m_initial.billboard.color, 0x64000000u);
            EXPECT_EQ(puff->m_depthTest, 1);
            EXPECT_EQ(puff->m_lifetime, 1.0);
            const D3DXVECTOR3 at = puff->m_initial.billboard.position;
            // Only the horizontal distance is measured: the puffs stand on a circle of radius 2
            // around the centre.
            EXPECT_NEAR(std::hypot(at.x - centre.x, at.z - centre.z), 2.0, 1e-5);
            points.insert({at.x, at.z});
        }
        for (const auto& point : points)
            EXPECT_EQ(points.count(point), 2u) << "puffs come in pairs";
    }
    // The clock starts at 0, so the first call tests the step before it.
    EXPECT_EQ(puffsPerCall, (std::vector<int>{20, 0, 20, 0, 20, 0, 20, 0}));
}

} // namespace
