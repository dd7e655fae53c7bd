/*
 * Plays the heals update by update and sorts what they make by texture: cross_00 for the rising
 * spiral, cross_01 and circle_01 for the twinkles that follow in the larger ones. An effect's
 * first update only starts its clock, so a test that needs exact times passes a zero step first,
 * and the others allow extra frames. The lists of new particles depend on the previous look, which
 * is why some calls discard their result.
 */
#include <cmath>
#include <string>
#include <vector>

#include "effects/Registry.h"
#include "effects/battle/Heal.h"
#include "render/Billboard.h"
#include "tests/effects/HeavyHitFixture.h"

namespace {

constexpr double kFrame = 1.0 / 60;

using HealTest = HeavyHitFixture;

TEST_F(HealTest, TheSpiralRisesForSevenTenthsThenBurstsAndTheLargerHealsTwinkle)
{
    // The count is of twinkle bursts after the spiral; the second sound belongs to the heals that
    // have them.
    const struct {
        efEffect::CHeal* (*spawn)(const D3DXVECTOR3&);
        int bursts;
        std::vector<std::string> sounds;
    } kCases[] = {
        {SpawnHealBlueS, 0, {"ef071"}},
        {SpawnHealYellowM, 2, {"ef071", "ef108"}},
        {SpawnHealBlueL, 4, {"ef071", "ef108"}},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.bursts);
        entry.spawn(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        NewParticleList();
        int sparkles = 0, updates = 0;
        double time = 0.0;
        int lastSpiralBatch = 0;
        std::vector<std::pair<int, int>> bursts; // small and large crosses per burst
        while (AnyLive<efEffect::CHeal>() && time < 5.0) {
            time += kFrame;
            ++updates;
            const HeavyHitFixture::Counts made = Step(kFrame);
            // Looks before reading, because at() throws for a key that is absent, and many updates
            // make no sparkle.
            const int crosses = made.count("L2 cross_00 moving") != 0 ? made.at("L2 cross_00 moving") : 0;
            sparkles += crosses;
            // Keeps the last batch that was not empty; for the small heal this is the closing one,
            // which holds at least the 32 of the burst.
            lastSpiralBatch = crosses != 0 ? crosses : lastSpiralBatch;
            // A burst is known by its cross_01. The pair holds the number of crosses, then the
            // number of circles.
            if (made.count("L2 cross_01") != 0)
                bursts.emplace_back(made.at("L2 cross_01"), made.at("L2 circle_01"));
        }
        // About 35 pairs, then the 32-sparkle burst in the update reaching 0.7 s.
        EXPECT_NEAR(sparkles, 70 + 32, 4);
        EXPECT_EQ(TakeSounds(), entry.sounds);
        ASSERT_EQ(bursts.size(), static_cast<size_t>(entry.bursts));
        for (const auto& [crosses, circles] : bursts) {
            EXPECT_EQ(crosses, 2) << "one small and one large cross";
            EXPECT_EQ(circles, 2);
        }
        if (entry.bursts == 0) {
            EXPECT_NEAR(time, 0.7, kFrame + 1e-9);
            EXPECT_GE(lastSpiralBatch, 32);
        } else {
            // The clock starts again at 0 and a burst comes every 0.1 s.
            EXPECT_NEAR(time, 0.7 + 0.1 * entry.bursts, 2 * kFrame);
        }
        ClearAllEffects();
    }
}

TEST_F(HealTest, ALongFrameMakesPairsTwoHundredthsApartAndNeverPastTheTop)
{
    SpawnHealBlueS(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    UpdateAllEffects(0.0); // the first update starts the clock
    NewParticleList();
    // One step of 0.1 s has to hold the pairs due at 0, 0.02, 0.04, 0.06 and 0.08, so ten
    // sparkles.
    UpdateAllEffects(0.1);
    std::vector<float> heights;
    for (const CBillboard* sparkle : NewParticleList())
        heights.push_back(sparkle->m_initial.billboard.position.y);
    ASSERT_EQ(heights.size(), 10u);
    for (size_t i = 0; i < heights.size(); i += 2) {
        EXPECT_FLOAT_EQ(heights[i], heights[i + 1]) << "a pair shares its height";
        // Height goes from 0 to 5 over 0.7 s: the third pair, due at 0.04, sits at 5 x 0.04 / 0.7,
        // about 0.286.
        EXPECT_NEAR(heights[i], 5.0f * 0.02f * (i / 2) / 0.7f, 1e-4);
    }
    // A frame far past the course: progress stops at the top.
    UpdateAllEffects(1.0);
    for (const CBillboard* sparkle : NewParticleList())
        EXPECT_LE(sparkle->m_initial.billboard.position.y, 5.0f + 1e-4f);
}

TEST_F(HealTest, TheTwinkleCircleShowsAThirdOfTheColoursAlpha)
{
    const CBillboard* circle = SpawnHealTwinkle(1.0, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 2.0f, 0.7853982f, 0xC8FFFFFF);
    ASSERT_NE(circle, nullptr);
    // The alpha byte 0xC8 is 200; a third of it, cut to a whole number, is 66 or 0x42. The colour
    // bytes stay as they were.
    EXPECT_EQ(circle->m_initial.billboard.color, 0x42FFFFFFu);
    EXPECT_EQ(TextureName(circle->m_texture), "circle_01");
}

// The cross swells from nothing to the twinkle's size at mid-life and back;
// the circle from 0.3 to 0.4 of it.
TEST_F(HealTest, TheTwinkleSwellsToItsSizeAtMidLife)
{
    for (const float size : {1.0f, 4.8f}) {
        SCOPED_TRACE(size);
        SpawnHealTwinkle(1.0, D3DXVECTOR3(0.0f, 0.0f, 0.0f), size, 0.7853982f, 0xC8FFFFFF);
        const std::vector<const CBillboard*> made = NewParticleList();
        ASSERT_EQ(made.size(), 2u);
        // The zero step starts the clocks; without it the next step would be spent on that and
        // mid-life would not be reached.
        Step(0.0);
        Step(0.5);
        const CBillboard* cross = made[0];
        const CBillboard* circle = made[1];
        ASSERT_EQ(TextureName(cross->m_texture), "cross_01");
        EXPECT_NEAR(cross->m_current.billboard.halfWidth, size, 1e-3f * size);
        EXPECT_NEAR(cross->m_current.billboard.halfHeight, size, 1e-3f * size);
        EXPECT_NEAR(circle->m_current.billboard.halfWidth, 0.4f * size, 1e-3f * size);
        // Takes the twinkle to the end of its 1 s life and updates what has been seen, so the next
        // size starts with its own two particles.
        Step(0.5);
        NewParticleList();
    }
}

} // namespace
