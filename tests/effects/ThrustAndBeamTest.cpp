/*
 * Checks the thrust, spear impact, skill and god power effects by stepping the clock by hand and
 * recording when their parts appear. Each test spawns one effect, loops until its class has no
 * live member, then reads the start values of the models or particles it left behind. That reading
 * works because those parts outlive the effect that made them. Steps of 0.01 s serve where marks
 * are close together, and frames of a sixtieth elsewhere, with tolerances of about one step.
 * Sounds, models and particles are drained as they are read, so what the spawn itself made must be
 * taken before the loop when it would spoil a count.
 */
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "effects/Registry.h"
#include "effects/battle/SkillPulse.h"
#include "effects/battle/Thrust.h"
#include "render/Billboard.h"
#include "render/EffectModel.h"
#include "tests/effects/StormFixture.h"

namespace {

using ThrustAndBeamTest = StormFixture;
using Counts = HeavyHitFixture::Counts;

constexpr double kFrame = 1.0 / 60;

TEST_F(ThrustAndBeamTest, AThrustTwistsTwoConesAndMarchesWideningRingsAlongTheBlow)
{
    const D3DXVECTOR3 at(0.0f, 5.0f, 0.0f);
    SpawnHitThrustRed(at, D3DXVECTOR3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef703", "ef704", "ef933"}));
    // The scale expected for this blow: cones are 2 x 8 = 16 wide, and a full march of the rings
    // would be 3 x 8 = 24 units.
    const float s = 8.0f;
    std::vector<double> ringTimes;
    // ModelsOfLifetime returns the live rings again on each step, so this set lets a ring's time
    // be noted only when it is first seen. Going by address is sound because a ring lasts 0.45 s,
    // longer than the 0.35 s thrust, so none is freed and its address reused meanwhile.
    std::set<const CEffectModel*> ringsSeen;
    int tubes = 0, quads = 0;
    double time = 0.0;
    for (double step = 0.0; AnyLive<efEffect::CHitThrust2>() && time < 1.0; step = 0.01) {
        time += step;
        UpdateAllEffects(step);
        for (const CEffectModel* ring : ModelsOfLifetime(0.45))
            if (ringsSeen.insert(ring).second)
                ringTimes.push_back(time);
        const Counts models = NewModels();
        tubes += models.count("effect01") != 0 ? models.at("effect01") : 0;
        const Counts made = NewParticles();
        quads += made.count("L2 circle_11 quad") != 0 ? made.at("L2 circle_11 quad") : 0;
    }
    // The thrust must end on the very step that reaches 0.35 s; the tolerance only covers rounding
    // in the summed steps.
    EXPECT_NEAR(time, 0.35, 1e-9);
    EXPECT_EQ(tubes, 4);
    EXPECT_EQ(quads, 4);

    const std::vector<const CEffectModel*> cones = ModelsOfLifetime(0.6);
    ASSERT_EQ(cones.size(), 2u);
    // The cones come in slot order, which stands here for the order they were made in.
    EXPECT_EQ(cones[0]->m_initial.model.scale.x, 0.0f);
    EXPECT_EQ(cones[1]->m_initial.model.scale.x, 2.0f * s) << "the second cone starts at full width";
    EXPECT_FLOAT_EQ(cones[0]->m_initial.model.position.x, -2.25f);
    EXPECT_GT(cones[0]->m_angleTrack.first[0], 0.0f);
    EXPECT_EQ(cones[1]->m_angleTrack.first[0] < 0.0f, true) << "they twist apart";
    for (const CEffectModel* cone : cones)
        EXPECT_EQ(cone->m_direction, D3DXVECTOR3(1.0f, 0.0f, 0.0f));

    const std::vector<const CEffectModel*> rings = ModelsOfLifetime(0.45);
    // Marks at 0.09, 0.18 and 0.27 s fit into the 0.35 s life; a fourth at 0.36 s would not.
    ASSERT_EQ(rings.size(), 3u);
    for (size_t i = 0; i < rings.size(); ++i) {
        SCOPED_TRACE(i);
        // The fraction of the thrust gone when the ring was seen, taken from the measured time
        // because a ring is placed by the clock of the step that makes it. At 0.09 s it is 0.257,
        // which gives x = 24 x 0.257 = 6.17 and a width of 16 x 0.507 = 8.11.
        const double p = ringTimes[i] / 0.35;
        EXPECT_NEAR(ringTimes[i], 0.09 * (i + 1), 0.0101);
        EXPECT_NEAR(rings[i]->m_initial.model.position.x, 3.0 * s * p, 1e-4);
        EXPECT_NEAR(rings[i]->m_scaleTrack.first[0], 2.0 * s * std::sqrt(p), 1e-4);
        EXPECT_EQ(rings[i]->m_initial.model.firstColor >> 24, 150u);
        EXPECT_EQ(rings[i]->m_initial.model.lastColor >> 24, 100u);
    }
}

TEST_F(ThrustAndBeamTest, ASpearImpactSendsThreeCameraFacingRings)
{
    SpawnGungnirHit(D3DXVECTOR3(0.0f, 2.0f, 0.0f));
    // Throws away the models made by the spawn itself, so that the loop counts only the later
    // rings.
    NewModels();
    std::vector<double> ringTimes;
    double time = 0.0;
    for (double step = 0.0; AnyLive<efEffect::CGungnirHit>() && time < 1.0; step = 0.01) {
        time += step;
        UpdateAllEffects(step);
        const Counts models = NewModels();
        // Adds the time once per ring, so two rings in one step give two entries and the count of
        // three stays honest.
        if (models.count("effect06") != 0)
            ringTimes.insert(ringTimes.end(), models.at("effect06"), time);
    }
    ASSERT_EQ(ringTimes.size(), 3u);
    for (size_t i = 0; i < ringTimes.size(); ++i)
        EXPECT_NEAR(ringTimes[i], 0.04 * (i + 1), 0.0101);
    const std::vector<const CEffectModel*> rings = ModelsOfLifetime(0.6);
    ASSERT_EQ(rings.size(), 3u);
    for (const CEffectModel* ring : rings) {
        EXPECT_EQ(ring->m_cameraFlag, 1);
        EXPECT_EQ(ring->m_depthTest, 0);
        EXPECT_EQ(ring->m_scaleTrack.first[0], 15.0f);
    }
}

TEST_F(ThrustAndBeamTest, ASkillPulsesFourTimesAtLeastAtSizeThree)
{
    // Comparisons with NaN are false, so the lower limit of 3 holds only if it is written with
    // that in mind: std::max(3.0f, nan) gives 3, but std::max(nan, 3.0f) gives NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float parameter;
        float size;
    } kCases[] = {{0.5f, 3.0f}, {nan, 3.0f}, {5.0f, 5.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.parameter);
        efEffect::CSkill* skill = SpawnSkillOrange(D3DXVECTOR3(1.0f, 0.0f, 1.0f), c.parameter);
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->m_size, c.size);
        EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef802"}));
        std::vector<double> pulseTimes;
        int rings = 0;
        double time = 0.0;
        for (double step = 0.0; AnyLive<efEffect::CSkill>() && time < 2.0; step = kFrame) {
            time += step;
            UpdateAllEffects(step);
            const Counts models = NewModels();
            if (models.count("effect09") != 0)
                pulseTimes.insert(pulseTimes.end(), models.at("effect09"), time);
            const Counts made = NewParticles();
            rings += made.count("L2 circle_18 quad") != 0 ? made.at("L2 circle_18 quad") : 0;
        }
        // Four pulses, at about 0.15, 0.30, 0.45 and 0.60 s. This must hold before the times are
        // used below.
        ASSERT_EQ(pulseTimes.size(), 4u);
        for (size_t i = 0; i < pulseTimes.size(); ++i)
            EXPECT_NEAR(pulseTimes[i], 0.15 * (i + 1), kFrame);
        EXPECT_EQ(rings, 4);
        const std::vector<const CEffectModel*> flames = ModelsOfLifetime(0.5);
        // The first flame is made near 0.15 s and lasts 0.5 s, so all four are found only if the
        // skill is gone before about 0.65 s.
        ASSERT_EQ(flames.size(), 4u);
        // The height follows the limited size, not the parameter: 12 for 0.5 and NaN, 20 for 5.
        EXPECT_FLOAT_EQ(flames[0]->m_initial.model.scale.y, 4.0f * c.size);
        EXPECT_FLOAT_EQ(flames[0]->m_initial.model.position.y, 0.1f);
        ClearAllEffects();
        // Both tallies are emptied after the clearing, so the next case starts from nothing.
        NewModels();
        NewParticles();
    }
}

TEST_F(ThrustAndBeamTest, GodPowerOrbsCycleTheTwelveColoursAndFlySeventyFiveUnits)
{
    const D3DXVECTOR3 start(0.0f, 3.0f, 0.0f);
    SpawnGodPower(start, D3DXVECTOR3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef109"}));
    // Taking the charging tube here keeps it out of snapTubes, which counts the same picture.
    EXPECT_EQ(NewModels(), (Counts{{"effect06", 1}})) << "the charging tube";
    std::vector<const CBillboard*> orbs;
    int snapTubes = 0;
    double time = 0.0, firstOrb = -1.0;
    for (double step = 0.0; AnyLive<efEffect::CGodPower>() && time < 2.0; step = kFrame) {
        time += step;
        UpdateAllEffects(step);
        for (const CBillboard* particle : NewParticleList()) {
            // Particles with other pictures come in the same list and are not orbs.
            if (TextureName(particle->m_texture) != "ball_02")
                continue;
            orbs.push_back(particle);
            // Keeps the first time only; -1 means no orb has been seen yet.
            firstOrb = firstOrb < 0.0 ? time : firstOrb;
        }
        const Counts models = NewModels();
        snapTubes += models.count("effect06") != 0 ? models.at("effect06") : 0;
    }
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef044", "ef703", "ef933"}));
    EXPECT_NEAR(firstOrb, 0.42, kFrame) << "the first 0.02 s mark after the charge";
    EXPECT_EQ(snapTubes, 3);
    ASSERT_EQ(orbs.size(), 24u);
    // Thirteen orbs reach one past the table of twelve, so orb 12 must show colour 0 again. The 24
    // orbs make two full rounds.
    for (size_t i = 0; i < 13; ++i)
        EXPECT_EQ(orbs[i]->m_initial.billboard.color, efEffect::CGodPower::kOrbColors[i % 12]) << i;
    EXPECT_EQ(orbs[0]->m_initial.billboard.color, 0xA0FFFFFFu);
    EXPECT_EQ(orbs[12]->m_initial.billboard.color, 0xA0FFFFFFu);
    EXPECT_EQ(orbs[1]->m_initial.billboard.color, 0xA064FA14u);
    // The orbs are read through pointers gathered during the loop, which needs them still live:
    // the first, made near 0.42 s, lasts until about 1.22 s.
    EXPECT_EQ(orbs[0]->m_lifetime, 0.8);
    EXPECT_EQ(orbs[0]->m_positionTrack.first[2], 75.0f);
    EXPECT_EQ(orbs[0]->m_depthTest, 0);
}

} // namespace
