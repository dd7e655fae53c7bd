#include <functional>
#include <map>
#include <string>
#include <vector>

#include "effects/DelayEffect.h"
#include "effects/battle/StatusEffects.h"
#include "render/BBAfter.h"
#include "tests/effects/PictureEffectsFixture.h"

namespace {

using StatusEffectsTest = PictureEffectsFixture;
using efEffect::CBatStatus;
using efEffect::CCureStatus;

const D3DXVECTOR3 kAt(-3.0f, 0.5f, 7.0f);

void Fire(int kind)
{
    ASSERT_TRUE(CreateDelayEffect(kind, &kAt.x, 1.0f, 0.0, nullptr, 0.0));
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.0); // the first update of what the kind made, step 0
}

// What the last pass made, by layer and picture; the sparkles' afterimages
// (plain billboards) left out.
std::map<std::string, int> Census(const std::vector<const CBillboard*>& particles, bool sparklesOnly)
{
    std::map<std::string, int> census;
    for (const CBillboard* particle : particles)
        if (!sparklesOnly || dynamic_cast<const CBBAfter*>(particle) != nullptr)
            ++census[std::to_string(particle->m_layer) + " " + PictureOf(particle->m_texture)];
    return census;
}

// Emissions every 0.04 s: steps of 0.1 s cross 2, 3, 2, 3, ... of them, 17
// in all (0.04 .. 0.68), and the effect ends at 0.7 s.
TEST_F(StatusEffectsTest, BothEffectsEmitByTimeForSevenTenthsOfASecond)
{
    const struct {
        const char* name;
        std::function<void()> spawn;
        std::map<std::string, int> perEmission;
        std::vector<std::string> sounds;
        bool sparkles;
    } kCases[] = {
        {"bad", [] { SpawnBadStatusGreen(kAt); }, {{"1 smoke_00", 3}}, {"ef072", "ef098"}, false},
        {"cure", [] { SpawnCureStatusRed(kAt); }, {{"2 ball_03", 1}, {"2 cross_00", 1}}, {"ef109"}, true},
    };
    const int kEmissions[] = {2, 3, 2, 3, 2, 3, 2};
    for (const auto& c : kCases) {
        sounds.clear();
        c.spawn();
        EXPECT_EQ(sounds, c.sounds) << c.name;
        UpdateAllEffects(0.0);
        Newborns births;
        for (size_t i = 0; i < std::size(kEmissions); ++i) {
            UpdateAllEffects(0.1);
            std::map<std::string, int> expected;
            for (const auto& [key, count] : c.perEmission)
                expected[key] = count * kEmissions[i];
            EXPECT_EQ(Census(births.Take(ParticlesAtAgeZero()), c.sparkles), expected) << c.name << " update " << i + 1;
        }
        EXPECT_TRUE(Live<CBatStatus>().empty() && Live<CCureStatus>().empty()) << c.name;
        ClearAllEffects();
    }
}

// Every kind that marks an ailment or its cure, with its colour.
TEST_F(StatusEffectsTest, EachKindMarksItsAilmentInItsColour)
{
    const struct {
        int kind;
        D3DCOLOR bad;  // 0: none
        D3DCOLOR cure; // 0: none
    } kCases[] = {
        {31, 0x78FFFFFF, 0x78FFFFFF}, {892, 0, 0xA0C83232},  {902, 0, 0xA0C83232},  {961, 0xA0969632, 0},
        {962, 0xA0969632, 0},         {5010, 0, 0xA0C85032}, {5011, 0, 0xA03232C8}, {6030, 0, 0x78FFFFFF},
        {6040, 0xA032C832, 0},        {6041, 0xA0C86496, 0}, {6042, 0xA0C86432, 0}, {6043, 0x78FFFFFF, 0},
        {6044, 0xA0643296, 0},        {6045, 0xA0C83232, 0}, {6060, 0, 0xA0C83232}, {6061, 0, 0xA0C85032},
        {6062, 0, 0xA03232C8},        {7040, 0, 0xA0643296}, {8400, 0xA0969632, 0}, {8401, 0x78000000, 0},
    };
    for (const auto& c : kCases) {
        Fire(c.kind);
        const std::vector<CBatStatus*> bad = Live<CBatStatus>();
        const std::vector<CCureStatus*> cure = Live<CCureStatus>();
        ASSERT_EQ(bad.size(), c.bad != 0 ? 1u : 0u) << c.kind;
        ASSERT_EQ(cure.size(), c.cure != 0 ? 1u : 0u) << c.kind;
        if (c.bad != 0) {
            EXPECT_EQ(bad[0]->m_color, c.bad) << c.kind;
            EXPECT_EQ(bad[0]->m_position, kAt) << c.kind;
        }
        if (c.cure != 0) {
            EXPECT_EQ(cure[0]->m_color, c.cure) << c.kind;
            EXPECT_EQ(cure[0]->m_position, kAt) << c.kind;
        }
        ClearAllEffects();
    }
}

// Kind 31 shows white smoke and white sparkles together.
TEST_F(StatusEffectsTest, TheWhiteKindShowsSmokeAndSparklesTogether)
{
    Fire(31);
    EXPECT_EQ(sounds, (std::vector<std::string>{"ef072", "ef098", "ef109"}));
    UpdateAllEffects(0.05);
    const std::vector<const CBillboard*> smoke = ParticlesOf(1, "smoke_00");
    const std::vector<const CBillboard*> crosses = ParticlesOf(2, "cross_00");
    ASSERT_EQ(smoke.size(), 3u);
    ASSERT_EQ(crosses.size(), 1u);
    EXPECT_EQ(ParticlesOf(2, "ball_03").size(), 1u);
    for (const CBillboard* particle : {smoke[0], crosses[0]})
        EXPECT_EQ(particle->m_initial.billboard.color, 0x78FFFFFFu);
    // The sparkle rises faster and faster, leaving afterimages.
    const auto* sparkle = dynamic_cast<const CBBAfter*>(crosses[0]);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->m_afterimageInterval, 0.1);
    EXPECT_EQ(sparkle->m_afterimageLifetime, sparkle->m_lifetime);
    EXPECT_GE(sparkle->m_positionTrack.first[1], 15.0f);
    EXPECT_LE(sparkle->m_positionTrack.first[1], 20.0f);
    const D3DXVECTOR3 offset = sparkle->m_initial.billboard.position - kAt;
    EXPECT_LE(D3DXVec3Length(&offset), 5.0f);
}

// The black smoke keeps its alpha 0x78 as its strongest, yet every puff
// starts transparent and fades in.
TEST_F(StatusEffectsTest, TheBlackSmokeFadesInToItsOwnAlpha)
{
    Fire(8401);
    UpdateAllEffects(0.05);
    const std::vector<const CBillboard*> puffs = ParticlesOf(1, "smoke_00");
    ASSERT_EQ(puffs.size(), 3u);
    for (const CBillboard* puff : puffs)
        EXPECT_EQ(puff->m_initial.billboard.color, 0x78000000u);
    UpdateAllEffects(0.001);
    for (const CBillboard* puff : puffs)
        EXPECT_LE(puff->m_current.billboard.color >> 24, 2u) << "just born";
    // Past the fade-in (a fifth of a life of at most 1.2 s), before the fade-out.
    for (int i = 0; i < 5; ++i)
        UpdateAllEffects(0.05);
    for (const CBillboard* puff : puffs)
        EXPECT_EQ(puff->m_current.billboard.color >> 24, 0x78u);
}

} // namespace
