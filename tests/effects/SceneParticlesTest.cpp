/*
 * Drives the scene's particle manager through its settings, its camera and whole frames, then
 * reads the live pool and the recorded device calls. Settings and camera tween are globals filled
 * in before a start; StartSceneMgr then makes or reuses g_SceneMgr, its first argument asking for
 * a pre-warm, and Frame updates the effects and draws layer 2. Because this state would pass from
 * one test to the next, the fixtures reset the settings on the way in and release the manager on
 * the way out.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "core/GameMode.h"
#include "core/Settings.h"
#include "effects/ProgramSceneManager.h"
#include "effects/SceneParticles.h"
#include "engine/gfx/D3DCamera.h"
#include "script/ScriptRunner.h"
#include "script/story/StoryNeighbours.h"
#include "script/story/StoryScene.h"
#include "tests/effects/EffectPictures.h"
#include "tests/effects/EffectsFixture.h"
#include "tests/render/HeapCounter.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr uint32_t kSceneMask = 0x80000000u;

class SceneParticlesTest : public EffectsFixture {
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        // Puts the screen centre at 400, 300, which the corner measurements below subtract.
        recording.application.m_viewport = {0, 0, 800, 600, 0.0f, 1.0f};
        m_savedWidth = g_ScreenWidth;
        m_savedHeight = g_ScreenHeight;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        // The camera test starts the manager without choosing a type, so the defaults stored here
        // decide it.
        GetSceneMgrInfo() = CSceneMgrInfo{};
        GetCameraTween() = CameraTween{};
        g_SceneFov = 0.0f;
        // The particles spawn around the last look-at's eye until the scene
        // draws: ahead of the scene camera, which looks along +z.
        LookFrom(D3DXVECTOR3(0.0f, 0.0f, 100.0f));
    }
    void TearDown() override
    {
        // Goes before the base class tears down the effects. TheStoryResetReleasesTheManager has
        // released the manager already, so this also runs with none.
        ReleaseSceneMgr();
        g_ScreenWidth = m_savedWidth;
        g_ScreenHeight = m_savedHeight;
        EffectsFixture::TearDown();
    }

    static void LookFrom(const D3DXVECTOR3& eye)
    {
        // Tilted downwards, unlike the scene camera, so that a view not put back after the draw
        // can be told from this one.
        const D3DXVECTOR3 target = eye + D3DXVECTOR3(0.0f, -1.0f, 2.0f);
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3D_SetLookAt(&eye, &target, &up);
        D3D_SetPerspective(0.7f, 4.0f / 3.0f, 2.0f, 500.0f);
    }

    // The title's effect pass: update, then layer 2.
    void Frame(double step)
    {
        BeginEffectDraw();
        UpdateAllEffects(step);
        DrawEffectLayer(2, 0xFFFFFFFF, true);
        EndEffectDraw();
    }

    static int LiveParticles()
    {
        if (g_SceneMgr == nullptr)
            return 0;
        // A pool entry may be null or have its lowest flag bit clear; neither counts, so the pool
        // can be larger than this number.
        return static_cast<int>(std::count_if(g_SceneMgr->m_particles.begin(), g_SceneMgr->m_particles.end(),
                                              [](const CBillboard* p) { return p != nullptr && (p->m_flags & 1); }));
    }

private:
    int32_t m_savedWidth = 0;
    int32_t m_savedHeight = 0;
};

TEST_F(SceneParticlesTest, SettingsTakeTheTypesAreaAndDefaultTexture)
{
    // A name with a leading star gives way to the type's default, firefly for type 1 and ball_02
    // for types 3 and 4, so "*rain" becomes ball_02 while "snow_a" is kept.
    const struct {
        int32_t type;
        const char* texture;
        const char* used;
        float half, top, bottom;
    } cases[] = {
        {1, "*", "firefly", 50.0f, 20.0f, -20.0f},   {1, nullptr, "firefly", 50.0f, 20.0f, -20.0f},
        {0, "", "ball_02", 50.0f, 50.0f, -50.0f},    {2, "snow_a", "snow_a", 50.0f, 50.0f, -50.0f},
        {3, "*rain", "ball_02", 50.0f, 50.0f, -50.0f}, {4, "*", "ball_02", 7.0f, 8.0f, 9.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Set before each case to show that types 0 to 3 replace the area with their own, while
        // type 4 keeps these 7, 8 and 9.
        SetSceneMgrArea(7.0f, 8.0f, 9.0f);
        SetSceneMgrInfo(c.type, 1.0f, 2.0f, 3.0, c.texture);
        const CSceneMgrInfo& info = GetSceneMgrInfo();
        EXPECT_EQ(info.textureName, c.used);
        EXPECT_EQ(info.halfX, c.half);
        EXPECT_EQ(info.halfZ, c.half);
        EXPECT_EQ(info.top, c.top);
        EXPECT_EQ(info.bottom, c.bottom);
    }
}

TEST_F(SceneParticlesTest, TheCameraJumpsOrGlidesFromThePreviousTarget)
{
    SetSceneMgrCamera(0.0, 10.0f, 20.0f, 0.0f);
    const CameraTween& tween = GetCameraTween();
    // A duration of 0 jumps: the start of the tween already equals the new angle. The factor is pi
    // / 180, since the tween holds radians.
    EXPECT_FLOAT_EQ(tween.fromYaw, 10.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(tween.toPitch, 20.0f * 0.017453292f);
    SetSceneMgrCamera(2.0, 90.0f, 0.0f, 0.0f);
    // Type 4 makes no particles but turns the camera.
    StartSceneMgr(false, kSceneMask);
    // A new effect's first update gets step zero whatever is passed, so this frame uses it up and
    // the next second counts in full. Halfway through the 2 second glide from 10 to 90 degrees,
    // the yaw is 10 + 80 / 2 = 50.
    Frame(0.0);
    Frame(1.0);
    EXPECT_EQ(tween.elapsed, 1.0);
    SetSceneMgrCamera(2.0, 180.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(tween.fromYaw, 90.0f * 0.017453292f) << "the previous target, not the 50 degrees reached";
    EXPECT_EQ(tween.elapsed, 0.0);
    Frame(5.0);
    EXPECT_EQ(tween.elapsed, 2.0) << "held at the duration";
    EXPECT_EQ(LiveParticles(), 0);
    EXPECT_TRUE(recording.device.draws.empty());
}

TEST_F(SceneParticlesTest, TheDrawLooksThroughTheSceneCameraAndPutsTheDeviceCameraBack)
{
    SetSceneMgrInfo(0, 1.0f, 4.0f, 1.0, nullptr);
    SetSceneMgrCamera(0.0, 0.0f, 0.0f, 0.0f);
    StartSceneMgr(true, kSceneMask);
    const D3DApplication& app = recording.application;
    // Copied before the draw, because app refers to the live application and would always match
    // itself.
    const D3DXMATRIX view(app.m_view), projection(app.m_projection);
    const D3DXVECTOR3 eye(app.m_eye);

    SetSceneMgrFov(0.0f);
    Frame(0.0);
    EXPECT_EQ(D3DXMATRIX(app.m_view), view);
    EXPECT_EQ(D3DXMATRIX(app.m_projection), projection);
    EXPECT_EQ(D3DXVECTOR3(app.m_eye), eye);
    // The device holds its own transforms beside the application's matrices, so both have to be
    // back in place.
    D3DMATRIX deviceView, deviceProjection;
    recording.device.GetTransform(D3DTS_VIEW, &deviceView);
    recording.device.GetTransform(D3DTS_PROJECTION, &deviceProjection);
    EXPECT_EQ(D3DXMATRIX(deviceView), view);
    EXPECT_EQ(D3DXMATRIX(deviceProjection), projection);
    // SetUp left the eye at z = 100; the draw has moved it to the scene camera's origin.
    EXPECT_EQ(g_SceneMgr->m_eye, D3DXVECTOR3(0.0f, 0.0f, 0.0f)) << "later spawns follow the scene camera";

    // Fov 0 is 60 degrees: against 90 degrees, a particle lies tan 45 / tan 30
    // times as far from the screen's centre.
    const auto firstCorner = [this](float degrees) {
        SetSceneMgrFov(degrees);
        recording.device.draws.clear();
        // The step is zero so that the particles stand still and both fields of view measure the
        // same corner.
        Frame(0.0);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; the zeroed vertex then serves if there was no draw.
        EXPECT_FALSE(recording.device.draws.empty());
        ParticleScreenVertex vertex{};
        if (!recording.device.draws.empty())
            std::memcpy(&vertex, recording.device.draws[0].vertices.data(), sizeof vertex);
        return D3DXVECTOR2(vertex.x - 400.0f, vertex.y - 300.0f);
    };
    const D3DXVECTOR2 wide = firstCorner(90.0f);
    const D3DXVECTOR2 normal = firstCorner(0.0f);
    EXPECT_NEAR(normal.x / wide.x, 1.7320508f, 1e-3f);
    EXPECT_NEAR(normal.y / wide.y, 1.7320508f, 1e-3f);
}

TEST_F(SceneParticlesTest, LiveParticlesGoOutInBatchesOf256Quads)
{
    // Snow lives 25 s and more at speed 1; 15 s of pre-warm make about 300.
    SetSceneMgrInfo(0, 1.0f, 4.0f, 1.0, "snow_a");
    StartSceneMgr(true, kSceneMask);
    EXPECT_EQ(g_SceneMgr->m_texture, nullptr);
    const int live = LiveParticles();
    // From 257 to 512 live particles make exactly two batches. With 300, the first holds 256 quads
    // or 512 triangles and the second 44 quads or 88 triangles.
    ASSERT_GT(live, 256);
    ASSERT_LE(live, 512);
    recording.device.draws.clear();
    Frame(0.0);
    ASSERT_EQ(recording.device.draws.size(), 2u);
    EXPECT_EQ(recording.device.draws[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(recording.device.draws[0].primitiveCount, 512u);
    EXPECT_EQ(recording.device.draws[1].primitiveCount, 2u * (live - 256));
    EXPECT_EQ(recording.device.draws[0].fvf, kParticleScreenFvf);
    // The recording device loads no picture: the particles draw untextured.
    recording.device.draws.clear();
    Frame(0.0);
    ASSERT_EQ(recording.device.draws.size(), 2u);
    EXPECT_EQ(recording.device.draws[0].texture, nullptr);
}

TEST_F(SceneParticlesTest, PrewarmStepsSpawnUpToTheStandingClock)
{
    // Snow lives 25 s and more at speed 1, longer than its 150 steps of
    // 0.1 s: every particle the pre-warm spawns is still alive.
    const struct {
        double density;
        int live; // after 150 steps
    } kCases[] = {
        {1.0, 300}, // interval 0.05 s: two a step
        {0.5, 150}, // 0.1 s: one a step
        {0.25, 0},  // 0.2 s: longer than a step, so none
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.density);
        // A start can reuse the manager and its pool, so particles of the previous density would
        // otherwise be counted again.
        ReleaseSceneMgr();
        SetSceneMgrInfo(0, 1.0f, 1.0f, c.density, nullptr);
        StartSceneMgr(true, kSceneMask);
        EXPECT_EQ(LiveParticles(), c.live);
        EXPECT_EQ(g_SceneMgr->m_time, 0.0) << "the clock stands";
        // Adding 0.1 over and over drifts, so ages are rounded to tenths. The 150 steps then give
        // 150 different ages, whether one or two particles share each.
        std::set<double> ages;
        for (const CBillboard* particle : g_SceneMgr->m_particles)
            if (particle != nullptr)
                ages.insert(std::round(particle->m_elapsed * 10.0) / 10.0);
        EXPECT_EQ(ages.size(), c.live == 0 ? 0u : 150u) << "the particles of a step share their age";
    }

    // Density 0: no particles at all.
    ReleaseSceneMgr();
    SetSceneMgrInfo(0, 1.0f, 1.0f, 0.0, nullptr);
    StartSceneMgr(true, kSceneMask);
    Frame(0.0);
    Frame(1.0);
    EXPECT_TRUE(g_SceneMgr->m_particles.empty());
}

TEST_F(SceneParticlesTest, ScriptValuesStayWithinTheGuards)
{
    LogCapture log;
    // Speed 0: an infinite lifetime, so no particle, and one line per start.
    SetSceneMgrInfo(0, 0.0f, 1.0f, 1.0, nullptr);
    StartSceneMgr(true, kSceneMask);
    Frame(0.0);
    Frame(0.5);
    EXPECT_EQ(LiveParticles(), 0);
    // Failed spawns may leave one slot behind, but repeated tries must not make the pool grow.
    EXPECT_LE(g_SceneMgr->m_particles.size(), 1u);
    const std::string text = log.Text();
    const size_t first = text.find("SceneMgr: no particles");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("SceneMgr: no particles", first + 1), std::string::npos);

    // A huge density is held at the cap, with one line.
    SetSceneMgrInfo(3, 1.0f, 1.0f, 1e9, nullptr);
    StartSceneMgr(false, kSceneMask);
    Frame(0.1);
    Frame(0.1);
    // Live count and pool size both equal the cap, so the pool holds no dead or empty entry here.
    EXPECT_EQ(LiveParticles(), kSceneParticleCap);
    EXPECT_EQ(static_cast<int>(g_SceneMgr->m_particles.size()), kSceneParticleCap);
    const std::string capped = log.Text();
    const size_t held = capped.find("SceneMgr: particles held back");
    ASSERT_NE(held, std::string::npos);
    EXPECT_EQ(capped.find("SceneMgr: particles held back", held + 1), std::string::npos);

    // Any numbers at all: nothing undefined, the pool stays bounded.
    for (const double value : {-1.0, 1e300, -1e300, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
        // Converting a double beyond float's range is undefined, so 1e300 and infinity are held at
        // 3e38 first. NaN compares false with both bounds and passes through as NaN, while the
        // double parameters below get the value unclamped.
        const auto f = static_cast<float>(std::clamp(value, -3e38, 3e38));
        SetSceneMgrInfo(0, f, f, value, nullptr);
        SetSceneMgrCamera(value, f, f, f);
        SetSceneMgrFov(f);
        StartSceneMgr(true, kSceneMask);
        Frame(0.1);
    }
    EXPECT_LE(static_cast<int>(g_SceneMgr->m_particles.size()), kSceneParticleCap);
}

TEST_F(SceneParticlesTest, ASteadySceneAllocatesNothing)
{
    // Rain lives about 0.5 s at speed 2; a second of pre-warm fills the pool.
    SetSceneMgrInfo(3, 2.0f, 1.0f, 1.0, nullptr);
    StartSceneMgr(true, kSceneMask);
    // Stored vertices, and lists outgrowing their capacity, would be counted as allocations of the
    // scene, so the recording is kept off the heap.
    recording.device.keepVertices = false;
    recording.device.draws.reserve(64);
    recording.device.changes.reserve(1024);
    size_t allocations = 0;
    for (int frame = 1; frame <= 20; ++frame) {
        // Ten frames warm up, then frames 11 to 20 are counted. Clearing the lists each frame
        // keeps their reserved capacity.
        if (frame == 11)
            allocations = HeapAllocations();
        recording.device.draws.clear();
        recording.device.changes.clear();
        Frame(1.0 / 60);
        // Without live particles the zero below would prove nothing.
        ASSERT_GT(LiveParticles(), 50);
    }
    EXPECT_EQ(HeapAllocations() - allocations, 0u);
}

class SceneTextureTest : public EffectPicturesFixture {
protected:
    void SetUp() override
    {
        EffectPicturesFixture::SetUp();
        // With these files in place a start can load a real texture, which the recording device of
        // the tests above does not.
        WritePictures({"snow_a", "snow_b"});
        GetSceneMgrInfo() = CSceneMgrInfo{};
    }
    void TearDown() override
    {
        ReleaseSceneMgr();
        EffectPicturesFixture::TearDown();
    }
};

TEST_F(SceneTextureTest, ASecondStartKeepsThePoolAndLoadsThePictureAgain)
{
    SetSceneMgrInfo(0, 1.0f, 4.0f, 1.0, "snow_a");
    StartSceneMgr(true, kSceneMask);
    EXPECT_EQ(TextureName(g_SceneMgr->m_texture), "snow_a");
    // A copy of the pointers: comparing it after the second start shows the same billboards in the
    // same slots, none replaced or added.
    const std::vector<CBillboard*> pool = g_SceneMgr->m_particles;
    ASSERT_FALSE(pool.empty());
    SetSceneMgrInfo(0, 1.0f, 4.0f, 1.0, "snow_b");
    StartSceneMgr(false, kSceneMask);
    EXPECT_EQ(g_SceneMgr->m_particles, pool);
    EXPECT_EQ(TextureName(g_SceneMgr->m_texture), "snow_b");
    SetSceneMgrInfo(0, 1.0f, 4.0f, 1.0, "no_such_picture");
    StartSceneMgr(false, kSceneMask);
    // A picture that cannot be found leaves no texture, rather than the snow_b of the start
    // before.
    EXPECT_EQ(g_SceneMgr->m_texture, nullptr);
}

TEST_F(SceneParticlesTest, TheStoryResetReleasesTheManager)
{
    InstallSceneManager();
    SetSceneMgrInfo(0, 1.0f, 1.0f, 1.0, nullptr);
    GetSceneManager().StartSceneMgr(true, kSceneMask);
    ASSERT_NE(g_SceneMgr, nullptr);
    EXPECT_EQ(g_SceneMgr->m_layer, 2);
    EXPECT_EQ(g_SceneMgr->m_drawMask, kSceneMask);
    // Read before the reset and put back at the end, so that the story calls leave the mode as
    // later tests expect it.
    const int32_t mode = g_GameMode;
    ResetAdv();
    EXPECT_EQ(g_SceneMgr, nullptr);
    // The manager itself no longer counts. One effect may remain on layer 2 while billboards there
    // are still alive.
    EXPECT_EQ(g_EffectLayerCounts[2], LiveBillboards(2) > 0 ? 1 : 0);
    ReleaseScript();
    g_GameMode = mode;
    // Undoes InstallSceneManager, so that later tests do not find this scene manager.
    SetSceneManager(nullptr);
}

} // namespace
