/*
 * Checks the trap markers: what each type emits, how hiding works, and how position, size and
 * alpha reach the particles. A marker stands outside the effect registry, so the tests play the
 * part of its owner: they spawn it, advance its clock and update it through Step, and delete it at
 * the end. Its particles go to the layer batchers and outlive it, so they are searched there by
 * layer and picture name and cleared separately.
 */
#include <map>
#include <string>
#include <vector>

#include "effects/TrapMarker.h"
#include "render/ParticleCurves.h"
#include "tests/effects/EffectPictures.h"

namespace {

// Writes the pictures the markers use, so that their particles can be told apart by texture name.
class TrapMarkerTest : public EffectPicturesFixture {
protected:
    void SetUp() override
    {
        EffectPicturesFixture::SetUp();
        WritePictures({"s_ring0", "circle_04", "ball_02", "ball_03", "cross_00", "smoke_00"});
    }

    // As the owning unit does: the clock first, then the update.
    static void Step(CEffect* marker, double step, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            marker->m_time += step;
            EXPECT_TRUE(marker->Update(step));
        }
    }

    // The live particles of a layer by texture name.
    static std::vector<const CBillboard*> Particles(int layer, const std::string& texture)
    {
        std::vector<const CBillboard*> found;
        const CVertexMgr* batcher = g_VertexMgrTable[layer];
        // A null batcher is tested before the pool is touched, so a layer without one yields an
        // empty list.
        for (int i = 0; batcher != nullptr && i < batcher->m_pool.Count(); ++i)
            if (const CBillboard* particle = batcher->m_pool[i]; particle != nullptr && TextureName(particle->m_texture) == texture)
                found.push_back(particle);
        return found;
    }
    static int AllParticles()
    {
        int count = 0;
        // Sums over all layers, so a particle on an unexpected layer cannot go unnoticed.
        for (int layer = 0; layer < kEffectLayerCount; ++layer)
            count += LiveBillboards(layer);
        return count;
    }
};

TEST_F(TrapMarkerTest, EachMarkerTypeEmitsItsOwnLook)
{
    struct Case {
        int32_t type;
        int layer;               // of rings, circles and balls
        const char* ballTexture;
        D3DCOLOR rgb;
        int sparks;              // "cross_00" on layer 2 after 1 s
    };
    const Case cases[] = {
        {10000, 2, "ball_02", 0xF01414, 0}, {10001, 2, "ball_02", 0x00FF00, 0}, {10002, 2, "ball_02", 0xFFFF00, 0},
        {10003, 3, "ball_03", 0xFFFFFF, 0}, {10004, 2, "ball_02", 0x1414F0, 4}, {10005, 2, "ball_02", 0xFFFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CEffect* marker = SpawnTrapMarker(c.type);
        ASSERT_NE(dynamic_cast<efEffect::CTrap*>(marker), nullptr);
        // An eighth is exact in binary, so eight steps land on exactly 1 s and the mark at 1 s is
        // not lost to rounding.
        Step(marker, 0.125, 8); // 1 s
        // Ten rings from eight updates: a step that passes two marks, such as 0.375 to 0.5 s with
        // 0.4 and 0.5, must emit for both.
        EXPECT_EQ(Particles(c.layer, "s_ring0").size(), 10u);
        // The circle comes every 0.6 s, so one second holds only one.
        EXPECT_EQ(Particles(c.layer, "circle_04").size(), 1u);
        const std::vector<const CBillboard*> balls = Particles(c.layer, c.ballTexture);
        ASSERT_EQ(balls.size(), 10u);
        // The mask drops the alpha, leaving the type's own colour.
        EXPECT_EQ(balls[0]->m_initial.billboard.color & 0xFFFFFF, c.rgb);
        const std::vector<const CBillboard*> sparks = Particles(2, "cross_00");
        EXPECT_EQ(static_cast<int>(sparks.size()), c.sparks);
        for (const CBillboard* spark : sparks) {
            EXPECT_EQ(spark->m_alphaTrack.ease, FlickerEase);
            EXPECT_GT(spark->m_alphaTrack.first[0], 0.0f);
            // The starting alpha may vary, so it is held to a range: above 0 and at most 240 /
            // 255, about 0.941.
            EXPECT_LE(spark->m_alphaTrack.first[0], (0xF0 / 255.0f) + 1e-6f);
        }
        DeleteTrapMarker(marker);
        // Deleting the marker leaves its particles live, and they would be counted in the next
        // case.
        ClearAllEffects();
    }
}

TEST_F(TrapMarkerTest, AnUnknownTypeRaisesGreySmoke)
{
    CEffect* marker = SpawnTrapMarker(12345);
    ASSERT_NE(dynamic_cast<efEffect::CSmokeTest*>(marker), nullptr);
    Step(marker, 0.125, 8);
    const std::vector<const CBillboard*> puffs = Particles(1, "smoke_00");
    // Sixteen marks fit into one second, the last at 0.96 s, giving 48 puffs.
    EXPECT_EQ(puffs.size(), 3u * 16); // a group of three every 0.06 s
    EXPECT_EQ(puffs[0]->m_initial.billboard.color, 0x80808080u);
    EXPECT_EQ(puffs[0]->m_depthTest, 0);
    // The total over all layers equals the puffs, so the smoke emits nothing else.
    EXPECT_EQ(AllParticles(), static_cast<int>(puffs.size()));
    DeleteTrapMarker(marker);
}

TEST_F(TrapMarkerTest, AHiddenMarkerKeepsItsClockAndResumesOnTheNextBucket)
{
    // Kept to show that neither spawning nor deleting a marker changes this count.
    const int32_t controllers = g_EffectLayerCounts[16];
    CEffect* marker = SpawnTrapMarker(10000);
    EXPECT_EQ(marker->m_index, -1);
    marker->SetAlpha(0);
    Step(marker, 0.125, 4); // t = 0.5
    EXPECT_EQ(AllParticles(), 0);
    marker->SetAlpha(255);
    Step(marker, 0.03); // t = 0.53: no boundary crossed
    EXPECT_EQ(AllParticles(), 0);
    Step(marker, 0.08); // t = 0.61: rings and balls at 0.6, the circle at 0.6
    // One of each, though marks from 0.1 to 0.5 s went by while hidden: missed emissions are not
    // made up later.
    EXPECT_EQ(Particles(2, "s_ring0").size(), 1u);
    EXPECT_EQ(Particles(2, "ball_02").size(), 1u);
    EXPECT_EQ(Particles(2, "circle_04").size(), 1u);
    EXPECT_EQ(g_EffectLayerCounts[16], controllers);
    DeleteTrapMarker(marker);
    // Deleting null must be accepted and change nothing.
    DeleteTrapMarker(nullptr);
    EXPECT_EQ(g_EffectLayerCounts[16], controllers);
    EXPECT_EQ(AllParticles(), 3) << "emitted particles live out their lifetimes";
}

TEST_F(TrapMarkerTest, TheSettersPlaceScaleAndDimTheParticles)
{
    CEffect* marker = SpawnTrapMarker(10000);
    const float at[3] = {5.0f, 1.0f, -10.0f};
    marker->SetPosition(at);
    marker->SetSize(0.5f);
    marker->SetAlpha(128);
    // One step of 0.1 s reaches just the first mark, so one ring and one ball exist to be
    // measured.
    Step(marker, 0.1);
    const std::vector<const CBillboard*> rings = Particles(2, "s_ring0");
    ASSERT_EQ(rings.size(), 1u);
    const SPrimitiveDesc::BillboardWords& ring = rings[0]->m_initial.billboard;
    // The size scales the particle: 0.5 gives a half width of 0.45, so size 1 stands for 0.9.
    EXPECT_FLOAT_EQ(ring.halfWidth, 0.45f);
    EXPECT_FLOAT_EQ(ring.halfHeight, 0.45f);
    EXPECT_EQ(ring.position, D3DXVECTOR3(5.0f, 1.0f, -10.0f));
    // Colour alpha 0xB4 x 128 / 255 = 90, ring factor 0.6.
    EXPECT_EQ(ring.color >> 24, 54u);
    const std::vector<const CBillboard*> balls = Particles(2, "ball_02");
    ASSERT_EQ(balls.size(), 1u);
    const D3DXVECTOR3 offset = balls[0]->m_initial.billboard.position - D3DXVECTOR3(5.0f, 1.0f, -10.0f);
    // The ball's place is bounded, not fixed: within 0.5 of the marker and level with it. The
    // small addition covers float rounding.
    EXPECT_LE(D3DXVec3Length(&offset), 0.5f + 1e-5f);
    EXPECT_EQ(offset.y, 0.0f);
    EXPECT_FLOAT_EQ(balls[0]->m_initial.billboard.halfHeight, 2.0f * balls[0]->m_initial.billboard.halfWidth);
    DeleteTrapMarker(marker);
}

} // namespace
