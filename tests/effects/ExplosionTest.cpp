/*
 * Runs explosions, smoke and the crush effect in small time steps and checks their durations, the
 * number and reach of their puffs, and the state of the crush's model. Explosions and smoke are
 * followed through the count of layer 16, the crush through that of layer 0. Tests start with an
 * update of zero and then add up the steps themselves, so an end time is known to about one frame.
 * The crush also has to be drawn before the model is inspected, because its alphas are those of
 * the last draw.
 */
#include <cmath>
#include <string>
#include <vector>

#include "effects/Registry.h"
#include "effects/battle/Crush.h"
#include "effects/battle/Explode.h"
#include "effects/battle/SmokeAndCharge.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/XFileHierarchy.h"
#include "render/Billboard.h"
#include "tests/effects/HeavyHitFixture.h"

namespace {

using ExplosionTest = HeavyHitFixture;
using Counts = HeavyHitFixture::Counts;

constexpr double kFrame = 1.0 / 60;

bool EmittersLive() { return g_EffectLayerCounts[16] > 0; }

// The alphas the model's mesh containers were last drawn with.
void CollectAlphas(const D3DXFRAME* frame, std::vector<int>* alphas)
{
    // Siblings are walked by the loop and children by recursion, so a null frame, such as the
    // child of a leaf, simply ends the call.
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        // A frame can carry a chain of containers. The cast holds only for containers allocated as
        // XMeshContainer; with plain D3DX ones it would read beyond the structure.
        for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c != nullptr; c = c->pNextMeshContainer)
            alphas->push_back(static_cast<const XMeshContainer*>(c)->alpha);
        CollectAlphas(frame->pFrameFirstChild, alphas);
    }
}

std::vector<int> ModelAlphas(const D3DObject* model)
{
    std::vector<int> alphas;
    CollectAlphas(model->root, &alphas);
    return alphas;
}

// Measures from the origin and leaves height out, so it gives a puff's distance from the centre
// only for explosions spawned at x = z = 0.
float HorizontalDistance(const CBillboard* particle)
{
    const D3DXVECTOR3& at = particle->m_initial.billboard.position;
    return std::hypot(at.x, at.z);
}

TEST_F(ExplosionTest, TheSizeSetsDurationPuffsAndReach)
{
    const struct {
        float size;
        double duration;
        // The two larger sizes have puffs of half the size (13 gives 6.5), while size 3 keeps its
        // full size and burns for a shorter time.
        float puff;
    } kCases[] = {{13.0f, 0.8, 6.5f}, {8.0f, 0.8, 4.0f}, {3.0f, 0.3, 3.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.size);
        efEffect::CExplode* explosion = SpawnExplodeRed(D3DXVECTOR3(0.0f, 0.0f, 0.0f), c.size);
        EXPECT_DOUBLE_EQ(explosion->m_duration, c.duration);
        EXPECT_FLOAT_EQ(explosion->m_particleSize, c.puff);
        EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef060", "ef061"}));
        double time = 0.0;
        float farthest = 0.0f;
        int puffs = 0;
        // The zero update runs once, before the loop. The clock is then raised after each frame,
        // so it ends as the sum of all steps up to the one that removed the emitter.
        for (UpdateAllEffects(0.0); EmittersLive(); time += kFrame) {
            UpdateAllEffects(kFrame);
            for (const CBillboard* puff : NewParticleList()) {
                ++puffs;
                farthest = std::max(farthest, HorizontalDistance(puff));
                EXPECT_EQ(TextureName(puff->m_texture), "explo_00");
                EXPECT_EQ(puff->m_depthTest, 0);
                EXPECT_GE(puff->m_sizeTrack.first[0], 0.7f * c.puff - 1e-4f);
                EXPECT_LE(puff->m_sizeTrack.first[0], 1.4f * c.puff + 1e-4f);
            }
        }
        EXPECT_NEAR(time, c.duration, kFrame + 1e-9);
        // Four puffs per 0.1 s; the last ring reaches out near the full size.
        EXPECT_EQ(puffs, 4 * static_cast<int>(std::lround(c.duration / 0.1)));
        EXPECT_LE(farthest, 1.2f * c.size);
        // At size 3 the last ring lies at two thirds of the size, so its puffs are 1.6 to 2.4
        // units out, above the 1.5 asked for here.
        EXPECT_GT(farthest, 0.5f * c.size);
        ClearAllEffects();
    }
}

TEST_F(ExplosionTest, AFlatBurstOfAThirdOfASecondMakesThreeRingsOfFourPuffs)
{
    SpawnExplodeRed(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 3.0f);
    EXPECT_TRUE(Step(0.0).empty());
    // Starts below zero because the first ring has radius 0 and must still count as larger.
    float lastRadius = -1.0f;
    for (int ring = 0; ring < 3; ++ring) {
        UpdateAllEffects(0.1);
        const std::vector<const CBillboard*> puffs = NewParticleList();
        ASSERT_EQ(puffs.size(), 4u) << ring;
        float radius = 0.0f;
        // Averages the four puffs. With one unit between rings the ranges are 0, 0.8 to 1.2 and
        // 1.6 to 2.4; they do not overlap, so the radius grows whatever the random spread.
        for (const CBillboard* puff : puffs)
            radius += HorizontalDistance(puff) / 4;
        EXPECT_GT(radius, lastRadius) << ring;
        // Ring i lies at 0.8 .. 1.2 x (i / 3 of the size).
        EXPECT_LE(radius, 1.2f * ring + 1e-4f);
        EXPECT_GE(radius, 0.8f * ring - 1e-4f);
        lastRadius = radius;
    }
    EXPECT_FALSE(EmittersLive());
}

TEST_F(ExplosionTest, AnExplosionWithoutEndRadiusScattersWithinTheStartRadius)
{
    new efEffect::CExplode(0.2, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f, 2.0f, efEffect::CExplode::kNoEndRadius, true,
                           0xC85032, 0xFFFFFFFF, true);
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.12); // two periods of 0.05 s
    const std::vector<const CBillboard*> puffs = NewParticleList();
    // Four puffs for each of the periods that end at 0.05 and 0.1 s. The burst lasts 0.2 s, so it
    // is still running here.
    ASSERT_EQ(puffs.size(), 8u);
    for (const CBillboard* puff : puffs) {
        EXPECT_LE(D3DXVec3Length(&puff->m_initial.billboard.position), 2.0f + 1e-4f);
        // This burst tests depth, unlike those of SpawnExplodeRed, whose puffs have 0 here.
        EXPECT_EQ(puff->m_depthTest, 1);
    }
}

TEST_F(ExplosionTest, SmokeWithoutPeriodEmitsNothingAndEndsAtSixTenths)
{
    // The third argument is the period. At 0.0 the effect must neither emit without end nor stay
    // alive; it just runs out its time.
    new efEffect::CSmoke(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f, 0.0, 0.0f, 5.0f, 0xA0C8C8C8);
    double time = 0.0;
    int particles = 0;
    for (UpdateAllEffects(0.0); EmittersLive(); time += kFrame)
        particles += static_cast<int>(Step(kFrame).size());
    EXPECT_EQ(particles, 0);
    EXPECT_NEAR(time, 0.6, kFrame + 1e-9);
}

class CrushTest : public HeavyHitFixture {
protected:
    void SetUp() override
    {
        HeavyHitFixture::SetUp();
        // The file has to be in place before a crush is spawned, since Run expects the model to be
        // loaded as soon as SpawnCrush returns.
        CopySampleModel("crush_break", "mesh/obj");
    }
    // Runs a crush at 60 frames a second, drawing layer 0 or not, and
    // returns what each frame made, keyed by its time.
    struct Frame {
        double time;
        Counts particles;
        std::vector<std::string> sounds;
    };
    std::vector<Frame> Run(bool drawn, double* endTime)
    {
        efEffect::CCrush* crush = SpawnCrush(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        EXPECT_NE(crush->m_model, nullptr);
        std::vector<Frame> frames;
        double time = 0.0;
        // The first pass uses a step of 0 and the later ones a frame each, so frames[0] shows what
        // the spawn and the first update make at time 0. The 5 s cap stops a crush that never
        // ends.
        for (double step = 0.0; g_EffectLayerCounts[0] > 0 && time < 5.0; step = kFrame) {
            time += step;
            UpdateAllEffects(step);
            if (drawn)
                DrawEffectLayer(0, 0xFFFFFFFF, true);
            // Both reads take what came since the last frame, so each entry holds that frame's
            // output alone.
            frames.push_back({time, NewParticles(), TakeSounds()});
        }
        *endTime = time;
        return frames;
    }
};

TEST_F(CrushTest, ImpactAndBreakComeInTheirFramesAndTheEffectEndsAtItsTime)
{
    double endTime = 0.0;
    const std::vector<Frame> frames = Run(true, &endTime);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].particles, (Counts{{"L2 circle_18 quad", 1}}));
    EXPECT_EQ(frames[0].sounds, (std::vector<std::string>{"ef073", "ef060"}));
    int impactFrames = 0, breakFrames = 0;
    for (const Frame& frame : frames) {
        // Picks the one frame whose step reaches 0.15 s. As 0.15 s is nine whole frames, rounding
        // of the summed time decides between the ninth and the tenth, so the test compares times
        // instead of counting frames.
        if (frame.time >= 0.15 && frame.time - kFrame < 0.15) {
            ++impactFrames;
            EXPECT_EQ(frame.particles, (Counts{{"L2 ball_02 moving", 24}})) << frame.time;
        } else if (frame.time >= 0.95 && frame.time - kFrame < 0.95) {
            ++breakFrames;
            EXPECT_EQ(frame.particles, (Counts{{"L2 circle_11 quad", 1}, {"L2 ball_02 moving", 12}}));
            EXPECT_EQ(frame.sounds, (std::vector<std::string>{"ef060", "ef061"}));
        } else if (&frame != &frames[0]) {
            EXPECT_TRUE(frame.particles.empty()) << frame.time;
            EXPECT_TRUE(frame.sounds.empty()) << frame.time;
        }
    }
    // Without these counts the test would also pass if no frame had matched the two windows.
    EXPECT_EQ(impactFrames, 1);
    EXPECT_EQ(breakFrames, 1);
    EXPECT_NEAR(endTime, 2.45, kFrame + 1e-9);
    EXPECT_TRUE(D3DObjects().empty()) << "the model is released";
}

TEST_F(CrushTest, AnUndrawnCrushStillEndsAndLetsGoOfItsModel)
{
    double endTime = 0.0;
    // The result must not depend on drawing: a crush that is never drawn has to reach its end and
    // release its model all the same.
    Run(false, &endTime);
    EXPECT_NEAR(endTime, 2.45, kFrame + 1e-9);
    EXPECT_TRUE(D3DObjects().empty());
}

TEST_F(CrushTest, TheModelIsSquashedAtTheImpactAndFadesAfterItsOpaqueSpell)
{
    efEffect::CCrush* crush = SpawnCrush(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    ASSERT_NE(crush->m_model, nullptr);
    // The crush owns the model and releases it at 2.45 s. The steps below add up to 2.2 s, so the
    // pointer stays valid to the last check.
    const D3DObject* model = crush->m_model;
    UpdateAllEffects(0.0);
    DrawEffectLayer(0, 0xFFFFFFFF, true);
    EXPECT_FLOAT_EQ(model->scale[1], 4.0f);
    EXPECT_FLOAT_EQ(model->scale[0], 2.0f);
    EXPECT_FLOAT_EQ(model->position[1], 0.0f);
    UpdateAllEffects(0.15);
    DrawEffectLayer(0, 0xFFFFFFFF, true);
    // At the impact the height drops from 4 to 0.8 while the width grows from 2 to 2.4.
    EXPECT_FLOAT_EQ(model->scale[1], 4.0f * 0.2f);
    EXPECT_FLOAT_EQ(model->scale[0], 2.0f * 1.2f);
    // The clock runs from the break on.
    UpdateAllEffects(0.8);
    DrawEffectLayer(0, 0xFFFFFFFF, true);
    EXPECT_DOUBLE_EQ(crush->m_clock, 0.0);
    UpdateAllEffects(0.5);
    EXPECT_DOUBLE_EQ(crush->m_clock, 0.5);
    // Opaque until 1.8 s after the impact (1.95 s), half gone 0.25 s later.
    DrawEffectLayer(0, 0xFFFFFFFF, true);
    const std::vector<int> opaque = ModelAlphas(model);
    ASSERT_EQ(opaque.size(), 8u) << "eight pieces";
    EXPECT_EQ(opaque, std::vector<int>(8, 255));
    UpdateAllEffects(0.75);
    DrawEffectLayer(0, 0xFFFFFFFF, true);
    // At 2.2 s the fade is halfway from 1.95 to 2.45 s, and 255 / 2 is cut to 127.
    EXPECT_EQ(ModelAlphas(model), std::vector<int>(8, 127));
}

} // namespace
