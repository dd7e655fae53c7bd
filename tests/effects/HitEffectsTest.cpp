/*
 * Fires battle hits by kind number or by their spawn functions, advances the registry by chosen
 * steps and counts the models, particles and cues that appear. Hits make their stages as their own
 * clock crosses set times, so the tests compare running totals with steps that fall unevenly
 * across those times. Particles and models are told apart by the picture they show, which the
 * picture fixture provides. The last test uses the plainer fixture with a device that refuses
 * buffers, where the hits must still run to their end.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "effects/DelayEffect.h"
#include "effects/battle/HitFloat.h"
#include "effects/battle/RotateHit.h"
#include "effects/battle/SkillHits.h"
#include "render/Primitive.h"
#include "tests/effects/EffectsFixture.h"
#include "tests/effects/PictureEffectsFixture.h"

namespace {

using HitEffectsTest = PictureEffectsFixture;
using HitEffectsWithoutBuffersTest = EffectsFixture;
using efEffect::CHitFloat2;
using efEffect::CKaedeSkill1;
using efEffect::CRotateHit;
using efEffect::CTsubakiSkill3;

const D3DXVECTOR3 kAt(10.0f, 2.0f, -5.0f);

// Fires the kind, then gives what it made the first update every effect
// has, with step 0.
void Fire(int kind, const D3DXVECTOR3& at, const D3DXVECTOR3& target)
{
    // A failed assertion here leaves this helper only, and the calling test goes on. The vectors
    // are passed as three floats starting at x.
    ASSERT_TRUE(CreateDelayEffect(kind, &at.x, 1.0f, 0.0, &target.x, 0.0));
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.0);
}

TEST_F(HitEffectsTest, ARotatingHitStreamsWindRingsUntilThreeTenthsOfASecond)
{
    ASSERT_NE(SpawnRotateHitRedS(kAt), nullptr);
    EXPECT_EQ(sounds, (std::vector<std::string>{"ef073", "ef810"}));

    // Two bands turning opposite ways, their rings at alpha 255 and 50.
    UpdateAllEffects(0.0);
    const std::vector<CEffectModel*> bands = Live<CEffectModel>();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(ModelsShowing("effect01"), 2);
    for (const CEffectModel* band : bands) {
        EXPECT_EQ(band->m_firstColor >> 24, 255u);
        EXPECT_EQ(band->m_lastColor >> 24, 50u);
        // The mask drops the alpha byte, which differs between the two ends of a band, and leaves
        // the colour they are built on.
        EXPECT_EQ(band->m_firstColor & 0xFFFFFF, 0xC83232u);
        EXPECT_EQ(band->m_angleTrack.function, InterpolateScalarRate);
    }
    EXPECT_EQ(bands[0]->m_angleTrack.first[0], 0.9424778f);
    EXPECT_EQ(bands[1]->m_angleTrack.first[0], -0.9424778f);

    // One ring per 0.025 s crossed, however the steps fall.
    const struct {
        double step;
        int rings; // in all so far
        bool running;
    } kSteps[] = {{0.01, 0, true}, {0.03, 1, true}, {0.07, 4, true},
                  {0.15, 10, true}, {0.03, 11, true}, {0.02, 12, false}};
    // The steps add up to 0.01, 0.04, 0.11, 0.26, 0.29 and 0.31 s, which hold 0, 1, 4, 10, 11 and
    // 12 whole spans of 0.025 s. The step of 0.15 alone crosses six marks, so one update must make
    // several rings. The last step goes past 0.3 s: the twelfth ring is still made, and the hit is
    // gone after the same update.
    double time = 0.0;
    for (const auto& s : kSteps) {
        time += s.step;
        UpdateAllEffects(s.step);
        EXPECT_EQ(Particles()["2 wind_00"], s.rings) << "at " << time;
        EXPECT_EQ(Live<CRotateHit>().size(), s.running ? 1u : 0u) << "at " << time;
    }
    // Flat on the ground, one unit above the hit.
    const std::vector<const CBillboard*> rings = ParticlesOf(2, "wind_00");
    ASSERT_FALSE(rings.empty());
    const auto* ring = dynamic_cast<const CPrimitive*>(rings.front());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->m_axis, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(ring->m_initial.billboard.position, kAt + D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(ring->m_sizeTrack.function, InterpolateVector2To);
}

// Each kind's rotating hit: its place, size, colour and cues.
TEST_F(HitEffectsTest, RotatingHitKindsPlaceSizeAndColourTheirHits)
{
    // With kAt.y at 2, the raised kinds land at y 3 or 5. Kind 931 is placed at y 1 whatever the
    // height of the hit, so a mere offset would not pass.
    const struct {
        int kind;
        D3DXVECTOR3 at;
        float size;
        D3DCOLOR color;
        std::vector<std::string> sounds;
    } kCases[] = {
        {12, kAt + D3DXVECTOR3(0.0f, 1.0f, 0.0f), 12.0f, 0xC86464C8, {"ef073", "ef810"}},
        {15, kAt + D3DXVECTOR3(0.0f, 3.0f, 0.0f), 12.0f, 0xC8C83232, {"ef073", "ef810"}},
        {16, kAt + D3DXVECTOR3(0.0f, 3.0f, 0.0f), 9.0f, 0xC8C83232, {"ef073", "ef810"}},
        {17, kAt + D3DXVECTOR3(0.0f, 3.0f, 0.0f), 15.0f, 0xC8C83232, {"ef073", "ef810"}},
        {811, kAt + D3DXVECTOR3(0.0f, 3.0f, 0.0f), 15.0f, 0xC8FF6446, {"ef073", "ef810"}},
        {931, D3DXVECTOR3(kAt.x, 1.0f, kAt.z), 12.0f, 0xC8C86432, {"ef060", "ef073", "sb006"}},
    };
    for (const auto& c : kCases) {
        // The fixture keeps adding to this list, so each row starts from an empty one.
        sounds.clear();
        Fire(c.kind, kAt, kAt);
        const std::vector<CRotateHit*> hits = Live<CRotateHit>();
        ASSERT_EQ(hits.size(), 1u) << c.kind;
        EXPECT_EQ(hits[0]->m_position, c.at) << c.kind;
        EXPECT_EQ(hits[0]->m_size, c.size) << c.kind;
        EXPECT_EQ(hits[0]->m_color, c.color) << c.kind;
        EXPECT_EQ(sounds, c.sounds) << c.kind;
        ClearAllEffects();
    }
}

TEST_F(HitEffectsTest, TheStackedSkillHitMakesAllItsStagesInOneLongStep)
{
    Fire(23, kAt, kAt);
    EXPECT_EQ(sounds, (std::vector<std::string>{"ef073", "ef810", "ef703"}));
    // One step is long enough for the skill to make its remaining stages and end, while the
    // rotating hits it made live on to be counted.
    UpdateAllEffects(0.1);
    EXPECT_TRUE(Live<CTsubakiSkill3>().empty());
    std::vector<float> heights;
    for (const CRotateHit* hit : Live<CRotateHit>())
        heights.push_back(hit->m_position.y);
    // Slot order need not follow height, so the heights are sorted before they are compared. With
    // the hit at y 2 they are 3, 4.5 and 6.
    std::sort(heights.begin(), heights.end());
    const float base = kAt.y + 1.0f;
    EXPECT_EQ(heights, (std::vector<float>{base, base + 1.5f, base + 3.0f}));
    // Two ground waves just above the floor under the hit.
    int waves = 0;
    for (const CEffectModel* model : Live<CEffectModel>()) {
        // Models with another picture, such as the bands of the rotating hits, are not ground
        // waves.
        if (PictureOf(model->m_texture) != "effect06")
            continue;
        ++waves;
        EXPECT_EQ(model->m_position, D3DXVECTOR3(kAt.x, 0.1f, kAt.z));
        EXPECT_EQ(model->m_scaleTrack.first[0], 36.0f);
    }
    EXPECT_EQ(waves, 2);
}

TEST_F(HitEffectsTest, TheStreakSkillMakesThreeStreaksAfterItsSparkAndEnds)
{
    Fire(11, kAt, kAt);
    // The whole census is compared, so a particle of any other picture or layer would fail here
    // too.
    EXPECT_EQ(Particles(), (std::map<std::string, int>{{"2 ball_03", 21}, {"2 shine_00", 2}}));
    UpdateAllEffects(1.0);
    EXPECT_TRUE(Live<CKaedeSkill1>().empty());
    // The spark is gone after a second; the streaks are flat and wide.
    const std::vector<const CBillboard*> streaks = ParticlesOf(2, "ball_03");
    // The 21 particles of this picture seen after firing must be gone by now, or they would be
    // counted with the streaks.
    ASSERT_EQ(streaks.size(), 3u);
    for (const CBillboard* streak : streaks) {
        EXPECT_EQ(streak->m_initial.billboard.position, kAt);
        EXPECT_EQ(streak->m_initial.billboard.color, 0x786464C8u);
        EXPECT_EQ(streak->m_sizeTrack.first[0], 50.0f);
        EXPECT_EQ(streak->m_sizeTrack.first[1], 0.0f);
        EXPECT_EQ(streak->m_depthTest, 0);
    }
}

// The effect models one update of the floating hit made.
struct Event {
    int update;
    int cones;
    int bands;
    // Lets the list of events be compared as a whole, in order and with its update numbers.
    bool operator==(const Event&) const = default;
};
// GoogleTest finds this by argument type, so it has to stay in the namespace of Event; a mismatch
// then prints as readable counts.
void PrintTo(const Event& e, std::ostream* out)
{
    *out << "update " << e.update << ": " << e.cones << " cones, " << e.bands << " bands";
}

// On a clock 1.2 times as fast: cones at 0.09, 0.18, 0.27 and 0.36, then a
// stage of two bands and a ring at 0.45, 0.6 and 0.75, the last ending it.
TEST_F(HitEffectsTest, TheFloatingHitMakesConesThenThreeBandStages)
{
    const D3DXVECTOR3 target = kAt + D3DXVECTOR3(0.0f, 0.0f, 10.0f);
    Fire(860, kAt, target);
    EXPECT_EQ(sounds, (std::vector<std::string>{"ef249z", "ef073", "ef803"}));
    const std::vector<CHitFloat2*> hit = Live<CHitFloat2>();
    ASSERT_EQ(hit.size(), 1u);
    // The hit stands 4 units from the start along the 10 units to the target.
    EXPECT_EQ(hit[0]->m_position, kAt + D3DXVECTOR3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(hit[0]->m_direction, D3DXVECTOR3(0.0f, 0.0f, 1.0f));

    std::vector<Event> events;
    Newborns births;
    // Marks the models already at time zero after firing as seen, so that update 1 is not credited
    // with them.
    births.Take(ModelsAtTimeZero());
    int lastUpdate = 0;
    const double step = 0.0175; // 0.021 on the scaled clock
    for (int update = 1; update <= 40; ++update) {
        UpdateAllEffects(step);
        Event event{update, 0, 0};
        for (const CEffectModel* model : births.Take(ModelsAtTimeZero())) {
            // Cones are known by their lifetime, 0.45 s on the scaled clock or 0.375 s of real
            // time. Whatever lives for another time counts as a band.
            const bool cone = std::fabs(model->m_lifetime - 0.45 / 1.2) < 1e-9;
            (cone ? event.cones : event.bands) += 1;
            EXPECT_EQ(PictureOf(model->m_texture), "effect01");
            EXPECT_EQ(model->m_direction, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
        }
        if (event.cones + event.bands > 0)
            events.push_back(event);
        // Holds the last update after which the hit was still registered, one before the update
        // that removes it.
        if (!Live<CHitFloat2>().empty())
            lastUpdate = update;
    }
    // An event falls on the first update whose scaled time passes its mark. For example 0.09 /
    // 0.021 is 4.29, so update 5; 0.45 / 0.021 is 21.4, so update 22; and 0.75 / 0.021 is 35.7, so
    // update 36.
    EXPECT_EQ(events, (std::vector<Event>{{5, 1, 0}, {9, 1, 0}, {13, 1, 0}, {18, 1, 0},
                                          {22, 0, 2}, {29, 0, 2}, {36, 0, 2}}));
    EXPECT_EQ(lastUpdate, 35) << "the update crossing 0.75 ends it";
    EXPECT_EQ(Particles()["2 circle_11"], 3);
}

// A device that makes no buffers builds no band, cone or ring model: none is
// left registered with an empty mesh, and the hits still run their course.
TEST_F(HitEffectsWithoutBuffersTest, HitsWhoseModelsCannotBeBuiltLeaveNoModels)
{
    // Set before the spawns, so that models built at once and those built by later stages are
    // refused alike.
    recording.device.refuseBuffers = true;
    const D3DXVECTOR3 target = kAt + D3DXVECTOR3(10.0f, 0.0f, 0.0f);
    ASSERT_NE(SpawnRotateHitBlue(kAt), nullptr);
    ASSERT_NE(SpawnTsubakiSkill3(kAt), nullptr);
    ASSERT_NE(SpawnHitFloat2(kAt, target), nullptr);
    // Close to a second in all, longer than the 0.3 s of a rotating hit and the 0.625 s (0.75 /
    // 1.2) of the floating one.
    for (int i = 0; i < 60; ++i) {
        UpdateAllEffects(1.0 / 60);
        // Looked at after each update, since a model that came and went would not show at the end.
        EXPECT_TRUE(Live<CEffectModel>().empty()) << "update " << i;
    }
    EXPECT_GT(LiveBillboards(2), 0) << "the wind rings";
    EXPECT_TRUE(Live<CRotateHit>().empty());
    EXPECT_TRUE(Live<CHitFloat2>().empty());
}

} // namespace
