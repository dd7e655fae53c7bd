/*
 * Follows ground fires, travelling fires, spear trails and the boss's flare from spawn to end,
 * checking where their flames, rings and models appear and when. Each test spawns an effect,
 * usually updates it once with a zero step and drops what that made, then steps it at 60 frames a
 * second while AnyLive still finds it. Particles and models are collected by separate calls, each
 * returning what is new since its last use. The flare tests also load a model of their own and
 * share it with the effect by reference count, so they must release the reference they hold.
 */
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "effects/BossMesh.h"
#include "effects/DelayEffect.h"
#include "effects/Registry.h"
#include "effects/battle/FireEffects.h"
#include "engine/gfx/D3DObject.h"
#include "render/Billboard.h"
#include "render/EffectModel.h"
#include "tests/effects/HeavyHitFixture.h"

namespace {

using Counts = HeavyHitFixture::Counts;

constexpr double kFrame = 1.0 / 60;
const char* const kFlame = "L2 smoke_00 moving";

int CountOf(const Counts& counts, const std::string& key)
{
    // A missing name counts as zero. The lookup uses find because at would throw and operator[]
    // cannot be used on a const map.
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

// The cone models live now, in the order they were laid.
std::vector<const CEffectModel*> Cones()
{
    std::vector<const CEffectModel*> cones;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i) {
        const auto* model = dynamic_cast<const CEffectModel*>(g_EffectRegistry.m_slots[i]);
        // Cones are told from other models by their lifetime alone, compared exactly. If the
        // spear's cones are given another life, this number has to change with it.
        if (model != nullptr && model->m_lifetime == 0.4)
            cones.push_back(model);
    }
    return cones;
}

class FireTest : public HeavyHitFixture {
protected:
    void TearDown() override
    {
        // The query is global and would otherwise stay set for the tests that follow.
        SetFirstBossMeshQuery(nullptr);
        HeavyHitFixture::TearDown();
    }

    // A model whose only frame holds a "Null_fire" child five units up, or
    // without that child.
    D3DObject* LoadBoss(bool withFireFrame)
    {
        // The matrix is written row by row with the translation in the last row, so "0,5,0,1"
        // lifts the child by five units. Its parent has an identity matrix, which leaves the frame
        // at (0, 5, 0).
        const std::string child =
            withFireFrame ? " Frame Null_fire { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,5,0,1;; } }\n" : "";
        const std::string text = "xof 0303txt 0032\nFrame Body {\n FrameTransformMatrix { "
                                 "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n" +
                                 child + " Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n}\n";
        const std::string path = m_folders.Program("boss.x");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before it is loaded below.
        std::ofstream(path, std::ios::binary) << text;
        // Stays null if the load fails, and the callers assert on that. A returned object carries
        // one reference that the caller must release.
        D3DObject* object = nullptr;
        D3D_LoadObject(path.c_str(), &object, D3DXMESH_MANAGED);
        if (object != nullptr)
            object->UpdateFrames();
        return object;
    }
};

TEST_F(FireTest, FireBurnsOnTheGroundAndOnlyTheLargerFiresMakeTwoRings)
{
    const struct {
        efEffect::CFire* (*spawn)(const D3DXVECTOR3&);
        std::vector<std::string> sounds;
        int rings;
    } kCases[] = {
        {SpawnFireS, {"ef063", "ef064"}, 0},
        {SpawnFireM, {"ef063", "ef064", "ef704"}, 2},
        {SpawnFireL, {"ef063", "ef064", "ef704", "ef703"}, 2},
    };
    for (const auto& entry : kCases) {
        // The three cases have 2, 3 and 4 sounds, so the count is enough to name the failing one.
        SCOPED_TRACE(entry.sounds.size());
        // The target stands on a raised cell.
        entry.spawn(D3DXVECTOR3(3.0f, 4.0f, -2.0f));
        EXPECT_EQ(TakeSounds(), entry.sounds);
        UpdateAllEffects(0.0); // the first update starts the clock
        // Both lists are emptied here, so that only what is made after time 0 is counted.
        NewParticleList();
        NewModels();
        std::vector<double> ringTimes, cylinderTimes;
        int flames = 0;
        double time = 0.0;
        while (AnyLive<efEffect::CFire>()) {
            time += kFrame;
            UpdateAllEffects(kFrame);
            for (const CBillboard* particle : NewParticleList()) {
                if (TextureName(particle->m_texture) == "smoke_00") {
                    ++flames;
                    // The fire was spawned at height 4, yet its flames must lie at 0; x is kept
                    // from the target.
                    EXPECT_EQ(particle->m_initial.billboard.position.y, 0.0f);
                    EXPECT_EQ(particle->m_initial.billboard.position.x, 3.0f);
                }
                if (TextureName(particle->m_texture) == "circle_18")
                    ringTimes.push_back(time);
            }
            // Adds the time once for each new cylinder model, so two in one frame would give two
            // entries and no longer match the rings.
            for (int i = CountOf(NewModels(), "effect09"); i > 0; --i)
                cylinderTimes.push_back(time);
        }
        EXPECT_NEAR(time, 0.5, 2 * kFrame);
        // About 50 flames in 0.5 s, or one every 0.01 s.
        EXPECT_NEAR(flames, 50, 2);
        ASSERT_EQ(ringTimes.size(), static_cast<size_t>(entry.rings));
        // Exact comparison works because both lists store the same running clock. It means that
        // each ring comes in the same frame as a cylinder.
        EXPECT_EQ(cylinderTimes, ringTimes);
        for (size_t i = 0; i < ringTimes.size(); ++i)
            EXPECT_NEAR(ringTimes[i], 0.1 * (i + 1), kFrame);
        ClearAllEffects();
    }
}

TEST_F(FireTest, AMoveFireLaysItsFlamesAlongThePathAndEndsOnArrival)
{
    const D3DXVECTOR3 start(0.0f, 1.0f, 0.0f), end(10.0f, 1.0f, 0.0f);
    SpawnMoveFireRed(0.5, start, end, 1.0f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"ef044"});
    UpdateAllEffects(0.0);
    int flames = 0;
    // Starts behind the first possible flame at x = 0, so that one passes the check too.
    float lastX = -1.0f;
    double time = 0.0;
    while (AnyLive<efEffect::CMoveFire>() && time < 2.0) {
        time += kFrame;
        UpdateAllEffects(kFrame);
        for (const CBillboard* particle : NewParticleList()) {
            ++flames;
            EXPECT_GE(particle->m_initial.billboard.position.x, lastX) << "the flames march from start to end";
            lastX = particle->m_initial.billboard.position.x;
        }
    }
    // 150 flames in 0.5 s are five per frame, so the tolerance of 6 forgives little more than one
    // frame too many or too few.
    EXPECT_NEAR(flames, 150, 6);
    EXPECT_EQ(lastX, 10.0f);
    // The flames of a step trail the clock by up to one frame.
    EXPECT_NEAR(time, 0.5, 2 * kFrame);
}

TEST_F(FireTest, TheMoveFireKindsTravelFromThePositionToTheTargetInTheirParameter)
{
    const float from[3] = {0.0f, 1.0f, 0.0f}, to[3] = {0.0f, 1.0f, 6.0f};
    for (const int kind : {13004, 13005, 13008}) {
        SCOPED_TRACE(kind);
        // The last argument, 0.3, is the travel time; the delay before it is 0, so the kind fires
        // in the next update.
        ASSERT_TRUE(CreateDelayEffect(kind, from, 1.0f, 0.0, to, 0.3));
        UpdateAllEffects(0.0); // fires the kind
        UpdateAllEffects(0.0); // starts the trail
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"ef044"});
        // Flames lie at z from 0 to 6, so a value still at -1 after the loop means that none was
        // made.
        float lastZ = -1.0f;
        double time = 0.0;
        while (AnyLive<efEffect::CMoveFire>() && time < 2.0) {
            time += kFrame;
            UpdateAllEffects(kFrame);
            for (const CBillboard* particle : NewParticleList()) {
                // Particles with other textures are skipped, so that the last position is that of
                // a flame.
                if (TextureName(particle->m_texture) == "smoke_00")
                    lastZ = particle->m_initial.billboard.position.z;
            }
        }
        EXPECT_EQ(lastZ, 6.0f);
        EXPECT_NEAR(time, 0.3, 2 * kFrame);
        ClearAllEffects();
    }
}

TEST_F(FireTest, ATravelTimeOfZeroOrLessArrivesAtOnce)
{
    // Neither value leaves any time to divide the path by, so the whole effect has to come out in
    // one update and both emitters have to be gone after it.
    for (const double travel : {0.0, -1.0}) {
        SpawnMoveFireSpear(travel, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 9.0f), 1.0f);
        UpdateAllEffects(kFrame);
        EXPECT_FALSE(AnyLive<efEffect::CMoveFire>());
        EXPECT_FALSE(AnyLive<efEffect::CGungnirPitch>());
        // The path is 9 units long, which at one segment per three units makes 3 cones.
        EXPECT_EQ(Cones().size(), 3u) << "every segment at once";
        for (const CBillboard* particle : NewParticleList())
            EXPECT_EQ(particle->m_initial.billboard.position.z, 9.0f) << "the flames lie at the end point";
        ClearAllEffects();
    }
}

TEST_F(FireTest, ASpearTrailHasASegmentPerThreeUnitsEachThinnerThanTheLast)
{
    const struct {
        float distance;
        size_t segments;
    } kCases[] = {{2.0f, 1}, {9.0f, 3}};
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.distance);
        SpawnMoveFireSpear(0.8, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(entry.distance, 0.0f, 0.0f), 1.0f);
        UpdateAllEffects(0.0);
        // Drops models made by the first update, so that the widths hold only what the loop sees.
        NewModels();
        std::vector<float> widths;
        double time = 0.0;
        while (AnyLive<efEffect::CGungnirPitch>() && time < 2.0) {
            time += kFrame;
            UpdateAllEffects(kFrame);
            if (CountOf(NewModels(), "effect06") != 0)
                widths.push_back(Cones().back()->m_initial.model.scale.x);
        }
        ASSERT_EQ(widths.size(), entry.segments);
        for (size_t i = 1; i < widths.size(); ++i)
            EXPECT_LT(widths[i], widths[i - 1]);
        // The last segment comes at n / (n + 1) of the travel time.
        EXPECT_NEAR(time, 0.8 * entry.segments / (entry.segments + 1), kFrame + 1e-9);
        ClearAllEffects();
    }
}

// A cone is clear at its first ring and 120 at its last, under the envelope.
TEST_F(FireTest, ASpearConeFadesAlongItsLength)
{
    SpawnMoveFireSpear(0.8, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(2.0f, 0.0f, 0.0f), 1.0f);
    for (double time = 0.0; AnyLive<efEffect::CGungnirPitch>() && time < 2.0; time += kFrame)
        UpdateAllEffects(kFrame);
    const std::vector<const CEffectModel*> cones = Cones();
    ASSERT_EQ(cones.size(), 1u);
    EXPECT_EQ(cones[0]->m_initial.model.firstColor, 0x00FF6446u);
    // The top byte is the alpha: 0x78 is 120, over the same colour as the clear first ring.
    EXPECT_EQ(cones[0]->m_initial.model.lastColor, 0x78FF6446u);
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.2); // half its life: the envelope is full
    // The initial colours above do not change with age; these are the current ones, after the
    // envelope has been applied.
    EXPECT_EQ(cones[0]->m_firstColor >> 24, 0u);
    EXPECT_EQ(cones[0]->m_lastColor >> 24, 120u);
}

TEST_F(FireTest, AFlareBreathesFromTheFireFrameOrShowsNothingWithoutIt)
{
    D3DObject* plain = LoadBoss(false);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(SpawnFlare(plain), nullptr);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ef064", "ef077"}));
    UpdateAllEffects(kFrame);
    // Without a "Null_fire" frame there is no place to breathe from, so the flare ends in its
    // first update. Its sounds have been played at the spawn all the same.
    EXPECT_FALSE(AnyLive<efEffect::CFlare>());
    EXPECT_TRUE(NewParticleList().empty());
    plain->Release();

    D3DObject* boss = LoadBoss(true);
    ASSERT_NE(boss, nullptr);
    SpawnFlare(boss);
    UpdateAllEffects(0.0);
    NewParticleList();
    UpdateAllEffects(0.05);
    const std::vector<const CBillboard*> flames = NewParticleList();
    // One flame per 0.01 s gives five in 0.05 s.
    ASSERT_EQ(flames.size(), 5u);
    EXPECT_EQ(flames[0]->m_initial.billboard.position, D3DXVECTOR3(0.0f, 5.0f, 0.0f));
    ClearAllEffects();
    boss->Release();
}

TEST_F(FireTest, AFlareOutlivesItsBossAndReleasesTheModelWhenItEnds)
{
    D3DObject* boss = LoadBoss(true);
    ASSERT_NE(boss, nullptr);
    // The cast gives the lambda the return type D3DObject*; a bare nullptr would make it return
    // std::nullptr_t.
    SetFirstBossMeshQuery([] { return static_cast<D3DObject*>(nullptr); });
    EXPECT_EQ(SpawnFlare(nullptr), nullptr) << "no boss mesh on the floor";
    // A static can be used in the lambda below without a capture.
    static D3DObject* s_boss = nullptr;
    s_boss = boss;
    SetFirstBossMeshQuery([] { return s_boss; });
    ASSERT_NE(SpawnFlare(nullptr), nullptr);
    // One reference belongs to the test and one to the flare.
    EXPECT_EQ(boss->refCount, 2);
    UpdateAllEffects(0.0);
    UpdateAllEffects(0.1);
    // The boss is defeated mid-flare: its unit lets go of the model.
    boss->Release();
    int flames = 0;
    // Starts at 0.1 because the flare has already run that long.
    double time = 0.1;
    while (AnyLive<efEffect::CFlare>() && time < 3.0) {
        time += kFrame;
        UpdateAllEffects(kFrame);
        flames += static_cast<int>(NewParticleList().size());
    }
    EXPECT_NEAR(time, 1.0, 2 * kFrame);
    // About 0.9 s remain, worth some 90 flames at one per 0.01 s. Fewer would mean that the flare
    // stopped emitting when the boss let go.
    EXPECT_GT(flames, 80);
}

TEST_F(FireTest, TheSampleFireBossBreathesFromItsMouthAsItsHeadRears)
{
    // Needs TAMARO_FIXTURES to be set, as getenv returns null otherwise and a string cannot be
    // built from that.
    const std::string path =
        std::string(std::getenv("TAMARO_FIXTURES")) + "/../../sample/archives/mesh.pak/mesh/fire_boss.x";
    D3DObject* boss = nullptr;
    ASSERT_TRUE(SUCCEEDED(D3D_LoadObject(path.c_str(), &boss, D3DXMESH_MANAGED)));
    ASSERT_TRUE(SUCCEEDED(boss->SetAnimation(0, 0.0)));
    // Poses the model at the start of its animation, so that the frames are in place before the
    // flare looks for the mouth.
    boss->Update(0.0);
    SpawnFlare(boss);
    UpdateAllEffects(0.0);
    NewParticleList();
    // At rest the mouth is 2.1 up and 2.1 ahead (along -z) of the feet.
    UpdateAllEffects(0.01);
    std::vector<const CBillboard*> flames = NewParticleList();
    // A step of 0.01 s is one emission period, so there is a single flame to measure.
    ASSERT_EQ(flames.size(), 1u);
    // Copied by value because the list is overwritten by the second reading.
    const D3DXVECTOR3 rest = flames[0]->m_initial.billboard.position;
    EXPECT_NEAR(rest.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rest.y, 2.1f, 1e-4f);
    EXPECT_NEAR(rest.z, -2.1f, 1e-4f);
    // Half a second on the head has reared back: the mouth is higher.
    boss->Update(0.5);
    UpdateAllEffects(0.01);
    flames = NewParticleList();
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_GT(flames[0]->m_initial.billboard.position.y, rest.y + 0.1f);
    ClearAllEffects();
    boss->Release();
}

} // namespace
