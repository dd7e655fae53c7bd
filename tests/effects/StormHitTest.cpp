/*
 * Runs the storm hit, ground wave, impact and down hit effects on hand-fed time steps and checks
 * what they spawn, when, and how long they last. Most tests spawn an effect, then update the
 * registry until no live effect of that class remains, tallying new models and particles by
 * picture name after each step. The first step is 0.0, so work done at time zero is seen before
 * the clock moves. NewModels, NewParticles and TakeSounds hand over only what came since their
 * last call, so a call left out or moved shifts the counts of the next one.
 */
#include <cmath>
#include <string>
#include <vector>

#include "effects/HitSpark.h"
#include "effects/Registry.h"
#include "effects/battle/Explode.h"
#include "effects/battle/StormHit.h"
#include "render/EffectModel.h"
#include "tests/effects/HeavyHitFixture.h"

namespace {

using StormHitTest = HeavyHitFixture;
using Counts = HeavyHitFixture::Counts;

constexpr double kFrame = 1.0 / 60;

// The model effects live now, in slot order, made with the given lifetime.
std::vector<const CEffectModel*> ModelsOfLifetime(double lifetime)
{
    std::vector<const CEffectModel*> models;
    // dynamic_cast gives null both for an empty slot and for an effect of another class, so the
    // one null test skips both.
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
        const auto* model = dynamic_cast<const CEffectModel*>(g_EffectRegistry.m_slots[i]);
        // The doubles are compared exactly, so a caller must pass the very literal the effect was
        // made with.
        if (model != nullptr && model->m_lifetime == lifetime)
            models.push_back(model);
    }
    return models;
}

TEST_F(StormHitTest, AStormMakesExactlyTwoShockRingsAndSparksUntilAQuarterSecond)
{
    SpawnStormHit(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef060", "ef061", "ef810", "ef933", "ef077"}));
    int waves = 0, funnels = 0, discs = 0, sparks = 0;
    double time = 0.0, lastWave = 0.0;
    for (double step = 0.0; AnyLive<efEffect::CStormHit>(); step = kFrame) {
        time += step;
        UpdateAllEffects(step);
        const Counts models = NewModels();
        if (models.count("effect06") != 0) {
            // Summed rather than set, so two rings in one step would both count.
            waves += models.at("effect06");
            lastWave = time;
        }
        funnels += models.count("effect09") != 0 ? models.at("effect09") : 0;
        const Counts made = NewParticles();
        discs += made.count("L2 ball_02 quad") != 0 ? made.at("L2 ball_02 quad") : 0;
        sparks += made.count("L1 ball_03 quad moving") != 0 ? made.at("L1 ball_03 quad moving") : 0;
    }
    EXPECT_EQ(waves, 2);
    EXPECT_NEAR(lastWave, 0.1, kFrame);
    // Fifteen frames make 0.25 s, but the summed steps may fall a hair short and need a sixteenth;
    // the extra 1e-9 lets that one through.
    EXPECT_NEAR(time, 0.25, kFrame + 1e-9);
    // A funnel and a disc per 0.07 s, two sparks per 0.005 s.
    EXPECT_EQ(funnels, 3);
    // The marks at 0.07, 0.14 and 0.21 s fall inside the quarter second and 0.28 s does not, hence
    // three.
    EXPECT_EQ(discs, 3);
    // About 2 x 0.25 / 0.005 = 100 sparks; the tolerance of 2 is one pair gained or lost at the
    // edge.
    EXPECT_NEAR(sparks, 2 * time / 0.005, 2);
}

// The wave's inner ring takes the first colour's alpha and its outer ring
// the second's, under the envelope.
TEST_F(StormHitTest, AGroundWaveGradesItsAlphaFromRingToRing)
{
    SpawnGroundWave(0.7, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 6.0f, 0x4B6464C8, 0x5AC86432, nullptr);
    const std::vector<const CEffectModel*> waves = ModelsOfLifetime(0.7);
    ASSERT_EQ(waves.size(), 1u);
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.35); // half its life: the envelope is full
    // The shift drops the colour bytes and keeps the alpha: 0x4B6464C8 becomes 0x4B.
    EXPECT_EQ(waves[0]->m_firstColor >> 24, 0x4Bu);
    EXPECT_EQ(waves[0]->m_lastColor >> 24, 0x5Au);
}

TEST_F(StormHitTest, AnImpactDrivesEightShrinkingRingsAlongTheBlow)
{
    const D3DXVECTOR3 at(1.0f, 3.0f, 0.0f);
    SpawnImpact(at, D3DXVECTOR3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"sb022", "ef073", "ef044"}));
    ASSERT_EQ(ModelsOfLifetime(0.56).size(), 1u) << "the cone";
    // This also takes the cone off the tally. Left there, it would be counted as a ring in the
    // first step, since both use the same picture.
    EXPECT_EQ(NewModels(), (Counts{{"effect06", 1}}));
    std::vector<double> ringTimes;
    double time = 0.0;
    // The bound on time ends the loop with failed checks, not a hang, should the impact never
    // finish.
    for (double step = 0.0; AnyLive<efEffect::CImpact>() && time < 1.0; step = 0.01) {
        time += step;
        UpdateAllEffects(step);
        const Counts models = NewModels();
        if (models.count("effect06") != 0) {
            EXPECT_EQ(models.at("effect06"), 1) << time;
            ringTimes.push_back(time);
        }
    }
    ASSERT_EQ(ringTimes.size(), 8u);
    for (size_t i = 0; i < ringTimes.size(); ++i)
        EXPECT_NEAR(ringTimes[i], 0.02 * (i + 1), 0.0101) << i;
    // Finding all eight here needs the rings, which last 0.4 s, to outlive the impact that made
    // them.
    const std::vector<const CEffectModel*> rings = ModelsOfLifetime(0.4);
    ASSERT_EQ(rings.size(), 8u);
    for (size_t n = 0; n < rings.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_FLOAT_EQ(rings[n]->m_initial.model.position.x, 1.0f);
        EXPECT_FLOAT_EQ(rings[n]->m_initial.model.position.z, 15.0f * n / 8);
        // The rings shrink from 15 x 8 / 9 x 1.2 = 16 for the first to 2 for the eighth, while
        // their places run from z = 0 to 13.125.
        EXPECT_FLOAT_EQ(rings[n]->m_initial.model.scale.x, 15.0f * (8 - n) / 9 * 1.2f);
        // The blow is 10 long, so a direction of 1 shows it was brought to unit length.
        EXPECT_FLOAT_EQ(rings[n]->m_direction.z, 1.0f);
    }
}

TEST_F(StormHitTest, ADownHitOfScaleTwoEndsAtOnceAndOfScaleThreeSparksForAQuarterSecond)
{
    const struct {
        float scale;
        std::vector<std::string> sounds;
        double end;
        bool sparks;
    } kCases[] = {
        {2.0f, {"ef073", "ef060", "ef061"}, 0.0, false},
        {3.0f, {"ef073", "ef060", "ef061", "ef803", "ef078b"}, 0.5, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.scale);
        // The pointer is not kept; the loop below finds the effect through AnyLive.
        new efEffect::CDownHitEx(D3DXVECTOR3(0.0f, 1.0f, 0.0f), c.scale, true);
        EXPECT_EQ(TakeSounds(), c.sounds);
        EXPECT_TRUE(AnyLive<efEffect::CExplode>());
        EXPECT_EQ(NewModels(), (Counts{{"effect06", 1}}));
        EXPECT_EQ(NewParticles(), (Counts{{"L2 ball_02 moving", 24}}));
        // A lastSpark of -1 stands for no spark seen, which the scale two case checks for.
        double time = 0.0, lastSpark = -1.0;
        for (double step = 0.0; AnyLive<efEffect::CDownHitEx>() && time < 1.0; step = kFrame) {
            time += step;
            const Counts made = Step(step);
            if (made.count("L1 ball_03 quad moving") != 0)
                lastSpark = time;
        }
        EXPECT_NEAR(time, c.end, kFrame + 1e-9);
        if (c.sparks) {
            EXPECT_NEAR(lastSpark, 0.25, kFrame);
            // The last sparking frame began before the quarter second, so no frame lying wholly
            // after it makes sparks.
            EXPECT_LT(lastSpark - kFrame, 0.25);
        } else {
            EXPECT_LT(lastSpark, 0.0);
        }
        ClearAllEffects();
    }
}

} // namespace
