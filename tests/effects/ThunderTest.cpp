/*
 * Checks the thunder storm: where its strikes fall, how many bolts and rings they make, and how
 * the four spawn functions differ in sound, scale, picture and colour. The storm strikes once per
 * 0.01 s, so the tests step by that amount and each update after the zero step gives one strike.
 * Bolts last a full second and the storm about a third of one, so all of them can still be
 * gathered through StrikeBolts after the storm has ended. Rings are particles and have to be read
 * from the list of new ones.
 */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "effects/Lightning.h"
#include "effects/Registry.h"
#include "effects/battle/Thunder.h"
#include "render/Billboard.h"
#include "tests/effects/StormFixture.h"

namespace {

using ThunderTest = StormFixture;

// The storm's own bolts: a second long, falling 40 units onto the ground.
std::vector<CLightningVolt*> StrikeBolts()
{
    std::vector<CLightningVolt*> bolts;
    // Lifetime and height are compared exactly, which holds because 1 and 40 are exact in floating
    // point and the tests put the ground at y = 0. Bolts of other effects are passed over.
    for (CLightningVolt* bolt : Live<CLightningVolt>())
        if (bolt->m_lifetime == 1.0 && bolt->m_start.y - bolt->m_end.y == 40.0f)
            bolts.push_back(bolt);
    return bolts;
}

TEST_F(ThunderTest, ThirtyFiveStrikesHitEveryCellButTheCentreOnceWithARingOnEveryOtherStrike)
{
    const D3DXVECTOR3 centre(100.0f, 0.0f, 50.0f);
    auto* storm = new efEffect::CThunder(centre, 1.0f, true);
    std::vector<int> ringsPerStrike;
    double time = 0.0;
    for (double step = 0.0; AnyLive<efEffect::CThunder>() && time < 1.0; step = 0.01) {
        time += step;
        // Read before the update, while the loop condition has just shown the storm to be live.
        const int strikesBefore = storm->m_strikeCount;
        const Counts made = Step(step);
        // The last strike and the storm's end fall in the same step, so its vanishing counts as a
        // strike. The liveness test must come first: it keeps the pointer from being followed once
        // the storm is gone.
        if (!AnyLive<efEffect::CThunder>() || storm->m_strikeCount != strikesBefore)
            ringsPerStrike.push_back(made.count("L2 circle_11") != 0 ? made.at("L2 circle_11") : 0);
    }
    EXPECT_NEAR(time, 0.35, 1e-9);
    ASSERT_EQ(ringsPerStrike.size(), 35u);
    for (size_t i = 0; i < ringsPerStrike.size(); ++i)
        EXPECT_EQ(ringsPerStrike[i], i % 2 == 0 ? 0 : 1) << "strike " << i + 2;

    // Three bolts on each cell centre but the middle one's, none twice.
    std::map<std::pair<float, float>, int> boltsAt;
    for (const CLightningVolt* bolt : StrikeBolts()) {
        EXPECT_EQ(bolt->m_taperEnds, 1);
        // Offsets from the centre are small whole numbers, exact as floats, so bolts on one cell
        // share one key.
        ++boltsAt[{bolt->m_end.x - centre.x, bolt->m_end.z - centre.z}];
    }
    // A grid of six by six less the middle cell gives 35 cells, one for each strike.
    ASSERT_EQ(boltsAt.size(), 35u);
    for (const auto& [offset, bolts] : boltsAt) {
        EXPECT_EQ(bolts, 3);
        for (const float along : {offset.first, offset.second}) {
            // Turns an offset into a cell number: -15 gives 0, 3 gives 3 and 15 gives 5. A bolt
            // off a cell centre gives a fraction, which the cast to int and back exposes.
            const float cell = (along + 15.0f) / 6.0f;
            EXPECT_FLOAT_EQ(cell, static_cast<float>(static_cast<int>(cell)));
            EXPECT_TRUE(cell >= 0.0f && cell <= 5.0f);
        }
        EXPECT_NE(offset, std::make_pair(3.0f, 3.0f)) << "the centre cell is never struck";
    }
}

TEST_F(ThunderTest, TheSpawnsPlayTheirSoundsAndColourBoltsAndRings)
{
    const struct {
        efEffect::CThunder* (*spawn)(const D3DXVECTOR3&);
        std::vector<std::string> sounds;
        float scale;
        const char* boltPicture;
        D3DCOLOR ringColor;
    } kCases[] = {
        {SpawnThunderS, {"ef153", "ef931"}, 0.65f, "thunder_00", 0x806464C8},
        {SpawnThunderM, {"ef153", "ef931", "ef930"}, 1.0f, "thunder_00", 0x806464C8},
        {SpawnThunderL, {"ef153", "ef931", "ef930", "ef803"}, 1.35f, "thunder_00", 0x806464C8},
        {SpawnThunderOrange, {"ef153", "ef931", "ef930", "ef803"}, 1.35f, "thunder_04", 0x80C86432},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.boltPicture + std::to_string(c.scale));
        efEffect::CThunder* storm = c.spawn(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        ASSERT_NE(storm, nullptr);
        EXPECT_EQ(TakeSounds(), c.sounds);
        EXPECT_EQ(storm->m_scale, c.scale);
        // Drops particles made by the spawn, so the list below holds only those of the two
        // strikes.
        NewParticles();
        UpdateAllEffects(0.0);
        UpdateAllEffects(0.01);
        UpdateAllEffects(0.01); // the second strike, which has a ring
        const std::vector<const CBillboard*> made = NewParticleList();
        UpdateAllEffects(0.0); // the newest bolts take their picture
        const std::vector<CLightningVolt*> bolts = StrikeBolts();
        ASSERT_EQ(bolts.size(), 6u);
        // The second bolt of a strike is half as wide as the first: 1.62 and 0.81 at scale 1.35.
        EXPECT_FLOAT_EQ(bolts[0]->m_width, 1.2f * c.scale);
        EXPECT_FLOAT_EQ(bolts[1]->m_width, 0.6f * c.scale);
        for (const CLightningVolt* bolt : bolts)
            EXPECT_EQ(TextureName(bolt->m_texture), c.boltPicture);
        int rings = 0;
        for (const CBillboard* particle : made) {
            if (TextureName(particle->m_texture) != "circle_11")
                continue;
            ++rings;
            EXPECT_EQ(particle->m_initial.billboard.color, c.ringColor);
            EXPECT_EQ(particle->m_depthTest, 0);
            EXPECT_EQ(particle->m_sizeTrack.first[0], 13.0f * c.scale);
        }
        EXPECT_EQ(rings, 1);
        // StrikeBolts looks at all live bolts, so those left from one case would raise the next
        // one's count above six.
        ClearAllEffects();
    }
}

} // namespace
