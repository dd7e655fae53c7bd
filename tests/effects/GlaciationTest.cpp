/*
 * Runs the glaciation effect on the fixture's registry in steps of a sixtieth of a second and
 * checks the crystals, crosses, wind rings and sounds it leaves behind. The tests with timed
 * frames spawn first, then call UpdateAllEffects(0.0) to start the clock, and then step. New
 * particles are found by asking the fixture before and after a step, so a call made just to
 * discard earlier ones is part of the sequence. Cases that share a test end by clearing effects
 * and sounds, or the next case would see leftovers.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "effects/Registry.h"
#include "effects/battle/Glaciation.h"
#include "engine/system/Random.h"
#include "render/BBAfter.h"
#include "render/EffectModel.h"
#include "render/ParticleCurves.h"
#include "render/Primitive.h"
#include "tests/effects/HeavyHitFixture.h"

namespace {

// At this step the shatter at 0.8 s falls on the 48th update. Summed rounding can push it one
// update later, hence the tolerances of one frame.
constexpr double kFrame = 1.0 / 60;
constexpr float kPi = 3.1415927f;
const D3DXVECTOR3 kCentre(2.0f, 1.0f, -3.0f);

// The crystal models live now, in the order they were made.
std::vector<const CEffectModel*> Crystals()
{
    std::vector<const CEffectModel*> crystals;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
        // The cast gives null for an empty slot and for effects of other classes alike, so one
        // test skips both.
        const auto* model = dynamic_cast<const CEffectModel*>(g_EffectRegistry.m_slots[i]);
        if (model != nullptr && TextureName(model->m_texture) == "ice_00")
            crystals.push_back(model);
    }
    return crystals;
}

// D3DXVec3Length wants a pointer; the reference parameter lets callers pass a temporary such as a
// difference of two vectors.
float LengthOf(const D3DXVECTOR3& v) { return D3DXVec3Length(&v); }

using GlaciationTest = HeavyHitFixture;

TEST_F(GlaciationTest, TheCrystalDirectionsFormAFixedHemisphere)
{
    // The rings follow the upright crystal at index 0 without gaps: 1 + 3 = 4, 4 + 6 = 10, 10 + 9
    // = 19, and 19 + 6 = 25 is the size of the table. The order matters, because a later test
    // relies on 19 being the first level crystal.
    const struct {
        int first, count;
        float firstYaw, pitch;
    } kRings[] = {
        {1, 3, 0.0f, 3 * kPi / 8},
        {4, 6, kPi / 3, kPi / 4},
        {10, 9, kPi / 6, kPi / 8},
        {19, 6, kPi / 9, 0.0f},
    };
    const auto& directions = CrystalDirections();
    EXPECT_EQ(directions[0], D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    for (const auto& ring : kRings) {
        for (int k = 0; k < ring.count; ++k) {
            const D3DXVECTOR3& d = directions[ring.first + k];
            SCOPED_TRACE(ring.first + k);
            // The ring's crystals are spread evenly over a full turn: with six of them, k = 1
            // gives pi/3 + pi/3 = 2pi/3.
            const float yaw = ring.firstYaw + k * 2 * kPi / ring.count;
            EXPECT_NEAR(LengthOf(d), 1.0f, 1e-6f);
            EXPECT_NEAR(d.y, std::sin(ring.pitch), 1e-6f);
            EXPECT_NEAR(d.x, std::cos(yaw) * std::cos(ring.pitch), 1e-6f);
            EXPECT_NEAR(d.z, std::sin(yaw) * std::cos(ring.pitch), 1e-6f);
        }
    }
    EXPECT_EQ(&CrystalDirections(), &directions) << "one table for the program";
}

TEST_F(GlaciationTest, CrystalsGrowAlongTheTableAndEndTogetherAtTheShatter)
{
    const struct {
        efEffect::CGlaciation* (*spawn)(const D3DXVECTOR3&);
        float size;
        std::vector<std::string> endSounds;
    } kCases[] = {
        {SpawnGlaciationS, 0.5f, {"ef095", "ef376"}},
        {SpawnGlaciationL, 0.8f, {"ef095", "ef376", "ef806"}},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.size);
        ASSERT_NE(entry.spawn(kCentre), nullptr);
        // Taking the spawn sounds also empties the record, so the silence checked during growth is
        // not disturbed by them.
        EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef376", "ef051"}));
        UpdateAllEffects(0.0);
        std::vector<const CEffectModel*> made;
        std::vector<double> endsAt;
        double time = 0.0;
        // The limit of 2 s ends the loop even if the effect never finishes.
        while (AnyLive<efEffect::CGlaciation>() && time < 2.0) {
            time += kFrame;
            UpdateAllEffects(kFrame);
            // The live list keeps the order of making, so entries from made.size() onward are new.
            // If crystals have already gone, n is smaller and nothing is added.
            for (int i = static_cast<int>(made.size()), n = static_cast<int>(Crystals().size()); i < n; ++i) {
                made.push_back(Crystals()[i]);
                // The moment of death on the test's clock: a crystal made at 0.3 with 0.5 left
                // ends at 0.8. It is recorded at once because the crystals are made at different
                // times but must share this end.
                endsAt.push_back(time + made.back()->m_lifetime);
            }
            // The check stops just short of 0.8, as the update that reaches it plays the end
            // sounds.
            if (time < 0.79)
                EXPECT_TRUE(TakeSounds().empty());
        }
        EXPECT_NEAR(time, 0.8, kFrame);
        EXPECT_EQ(TakeSounds(), entry.endSounds);
        ASSERT_EQ(made.size(), 25u);
        // The target of the length growth: 0.5 x 24 = 12 for the small spawn and 0.8 x 24 = 19.2
        // for the large one.
        const float longest = made[0]->m_scaleTrack.first[1];
        EXPECT_NEAR(longest, entry.size * 24.0f, 1e-5f) << "the first points straight up";
        for (size_t n = 0; n < made.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(made[n]->m_direction, CrystalDirections()[n]);
            EXPECT_NEAR(endsAt[n], 0.8, 1e-9);
            const float length = made[n]->m_scaleTrack.first[1];
            EXPECT_LE(length, longest);
            if (n >= 19)
                EXPECT_NEAR(length, longest / 2, 1e-5f) << "the last six lie flat at half length";
            // The width varies by a fifth around 3 x size, so 1.2 to 1.8 for the small spawn. The
            // length starts at 0 and is left to the scale track.
            const float width = made[n]->m_initial.model.scale.x;
            EXPECT_GE(width, 0.8f * 3 * entry.size);
            EXPECT_LE(width, 1.2f * 3 * entry.size);
            EXPECT_EQ(made[n]->m_initial.model.scale.y, 0.0f);
        }
        EXPECT_TRUE(Crystals().size() <= 25u);
        ClearAllEffects();
        TakeSounds();
    }
}

TEST_F(GlaciationTest, CrystalsMadeLateInASlowFrameStillShatterAtTheSameClock)
{
    // The first update after the spawn is long: every crystal of that step is
    // made with less life left.
    const struct {
        // The lifetime is 0.8 minus the first step: 0.8 - 0.3 = 0.5, and 0.8 - 1.0 = -0.2 for
        // crystals made after the shatter was due.
        double firstStep;
        double lifetime;
    } kCases[] = {{0.3, 0.5}, {1.0, -0.2}};
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.firstStep);
        SpawnGlaciationS(kCentre);
        UpdateAllEffects(0.0);
        UpdateAllEffects(entry.firstStep);
        const std::vector<const CEffectModel*> crystals = Crystals();
        ASSERT_EQ(crystals.size(), 25u);
        for (const CEffectModel* crystal : crystals)
            EXPECT_NEAR(crystal->m_lifetime, entry.lifetime, 1e-9);
        // Marks the present particles as seen, so the count after the loop holds just those made
        // since.
        NewParticles();
        double time = entry.firstStep;
        while (!Crystals().empty() && time < 2.0) {
            time += kFrame;
            UpdateAllEffects(kFrame);
            EXPECT_TRUE(Crystals().empty() || Crystals().size() == 25u) << "they shatter together";
        }
        // A model's first update only starts its clock, and one made during
        // a pass first runs in the next: up to two frames behind the clock.
        EXPECT_GE(time, std::max(0.8, entry.firstStep));
        // For the step of 0.3 the end must lie between 0.8 and about 0.833; for 1.0 the clock is
        // already past 0.8, so the range starts at 1.0. The tiny extra term absorbs summed
        // rounding.
        EXPECT_LE(time, std::max(0.8, entry.firstStep) + 2 * kFrame + 1e-9);
        EXPECT_GE(NewParticles()["L2 ice_00 moving"], 25 * 12) << "every crystal shattered";
        ClearAllEffects();
        TakeSounds();
    }
}

TEST_F(GlaciationTest, AShatteringCrystalThrowsTwoTwinklingCrossesByItsSize)
{
    const struct {
        efEffect::CGlaciation* (*spawn)(const D3DXVECTOR3&);
        // 0.5 x 17 = 8.5 becomes 8, and 0.8 x 17 = 13.6 becomes 13.
        float reach; // the integer part of size x 17
    } kCases[] = {{SpawnGlaciationS, 8.0f}, {SpawnGlaciationL, 13.0f}};
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.reach);
        entry.spawn(kCentre);
        UpdateAllEffects(0.0);
        // Makes 48 updates, the last entered at about 0.783, which brings the clock to about 0.8.
        // The crystals still stand because they run behind it, and the two updates below break
        // them.
        for (double time = 0.0; time < 0.79; time += kFrame)
            UpdateAllEffects(kFrame);
        ASSERT_EQ(Crystals().size(), 25u);
        for (const CEffectModel* crystal : Crystals())
            EXPECT_EQ(crystal->m_endValue, static_cast<uint32_t>(entry.reach));
        NewParticleList();
        UpdateAllEffects(kFrame);
        UpdateAllEffects(kFrame);
        ASSERT_TRUE(Crystals().empty());
        int crosses = 0, shards = 0;
        for (const CBillboard* particle : NewParticleList()) {
            if (TextureName(particle->m_texture) == "ice_00") {
                ++shards;
                continue;
            }
            // Anything that is not a shard has to be a cross; the wind rings stop at 0.6 s and
            // cannot turn up here.
            const auto* cross = dynamic_cast<const CBBAfter*>(particle);
            ASSERT_NE(cross, nullptr);
            ++crosses;
            EXPECT_EQ(TextureName(cross->m_texture), "cross_00");
            EXPECT_EQ(cross->m_alphaTrack.ease, FlickerEase);
            EXPECT_EQ(cross->m_initial.billboard.color >> 24, 0u) << "fades in from nothing";
            // The track holds alpha from 0 to 1, so it is scaled back to the 0 to 255 range; half
            // a step is allowed for rounding.
            const float alpha = cross->m_alphaTrack.first[0] * 255.0f;
            EXPECT_GE(alpha, 80.0f - 0.5f);
            EXPECT_LT(alpha, 180.0f + 0.5f);
            EXPECT_NEAR(cross->m_afterimageLifetime, cross->m_lifetime / 3, 1e-9);
            const D3DXVECTOR3 end(cross->m_positionTrack.first[0], cross->m_positionTrack.first[1],
                                  cross->m_positionTrack.first[2]);
            // The track's target minus the starting point is the whole flight: 5.6 to 10.4 for a
            // reach of 8, and 9.1 to 16.9 for 13.
            const float flight = LengthOf(end - cross->m_initial.billboard.position);
            EXPECT_GE(flight, 0.7f * entry.reach - 1e-4f);
            EXPECT_LE(flight, 1.3f * entry.reach + 1e-4f);
        }
        EXPECT_EQ(crosses, 50);
        // A three- or four-sided crystal of two rings is 12 or 16 triangles.
        EXPECT_GE(shards, 25 * 12);
        EXPECT_LE(shards, 25 * 16);
        ClearAllEffects();
        TakeSounds();
    }
}

TEST_F(GlaciationTest, WindRingsSwirlInPairsForTheFirstSixTenths)
{
    SpawnGlaciationL(kCentre);
    UpdateAllEffects(0.0);
    NewParticleList();
    std::vector<double> pairTimes;
    // 0.8 x 23.8 = 19.04, so the outer ring may grow to between about 15.2 and 22.8.
    const float span = 0.8f * 23.8f;
    for (double time = kFrame; AnyLive<efEffect::CGlaciation>(); time += kFrame) {
        UpdateAllEffects(kFrame);
        std::vector<const CPrimitive*> rings;
        for (const CBillboard* particle : NewParticleList())
            if (TextureName(particle->m_texture) == "wind_00")
                rings.push_back(dynamic_cast<const CPrimitive*>(particle));
        // Pairs come about 0.1 s apart, so the frames between them make none.
        if (rings.empty())
            continue;
        ASSERT_EQ(rings.size(), 2u);
        ASSERT_NE(rings[0], nullptr) << "a world-space quad";
        ASSERT_NE(rings[1], nullptr) << "a world-space quad";
        // Puts the larger ring first, so the checks do not depend on the order in the pool.
        if (rings[0]->m_sizeTrack.first[0] < rings[1]->m_sizeTrack.first[0])
            std::swap(rings[0], rings[1]);
        pairTimes.push_back(time);
        const float outer = rings[0]->m_sizeTrack.first[0];
        EXPECT_GE(outer, 0.8f * span - 1e-4f);
        EXPECT_LE(outer, 1.2f * span + 1e-4f);
        // An outer ring that grows to 20 starts at 8; its partner starts at 4 and grows to 14.
        EXPECT_NEAR(rings[0]->m_initial.billboard.halfWidth, 0.4f * outer, 1e-4f);
        EXPECT_NEAR(rings[1]->m_initial.billboard.halfWidth, 0.2f * outer, 1e-4f);
        EXPECT_NEAR(rings[1]->m_sizeTrack.first[0], 0.7f * outer, 1e-4f);
        for (const CPrimitive* ring : rings) {
            EXPECT_EQ(ring->m_layer, 1);
            EXPECT_EQ(ring->m_depthTest, 1);
            EXPECT_EQ(ring->m_lifetime, rings[0]->m_lifetime);
            EXPECT_GE(ring->m_lifetime, 0.7 - 1e-6);
            EXPECT_LE(ring->m_lifetime, 0.9 + 1e-6);
            // The sign is dropped because a ring may turn either way.
            const float rate = std::fabs(ring->m_angleTrack.first[0]);
            EXPECT_GE(rate, 0.5f);
            EXPECT_LE(rate, 1.0f);
        }
    }
    ASSERT_EQ(pairTimes.size(), 6u);
    for (size_t i = 0; i < pairTimes.size(); ++i)
        EXPECT_NEAR(pairTimes[i], 0.1 * (i + 1), kFrame);
}

TEST_F(GlaciationTest, AnIceCrossWithoutACurveTwinklesAlongTwoThreeOrFourHumps)
{
    std::vector<EaseFunc> curves;
    for (int i = 0; i < 40; ++i) {
        // The null argument leaves the choice of curve to the spawn function. The alpha byte 0x80
        // is 128, which the track holds as 128/255.
        const CBBAfter* cross = SpawnIceCross("cross_00", 1.0, 1.0f, 5.0f, 0x806464C8, nullptr, kCentre);
        ASSERT_NE(cross, nullptr);
        EXPECT_EQ(cross->m_afterimageInterval, 0.1);
        EXPECT_EQ(cross->m_afterimageLifetime, 1.0);
        EXPECT_EQ(cross->m_depthTest, 0);
        EXPECT_NEAR(cross->m_alphaTrack.first[0], 128.0f / 255.0f, 1e-6f);
        curves.push_back(cross->m_alphaTrack.ease);
    }
    const auto uses = [&curves](EaseFunc curve) { return std::count(curves.begin(), curves.end(), curve); };
    for (const EaseFunc curve : {RSin2Ease, RSin3Ease, RSin4Ease})
        EXPECT_GT(uses(curve), 0);
    // The three counts add up to 40 just when no cross took a different curve.
    EXPECT_EQ(uses(RSin2Ease) + uses(RSin3Ease) + uses(RSin4Ease), 40) << "no other curve";
}

} // namespace
