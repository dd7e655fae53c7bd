/*
 * Builds lightning bolts and checks their points, the triangle strips they draw, their change over
 * time and the picture they load. A bolt needs Generate before Draw, as its points are made there;
 * the volts checked over time are instead driven by the registry and read back from its slots
 * after each update. Drawing is checked on a recording device with a fixed camera, so screen
 * widths can be compared with distance. The thunder ball tests count the volts that a ball leaves
 * behind when it ends.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/Lightning.h"
#include "effects/ThunderBall.h"
#include "engine/gfx/D3DCamera.h"
#include "render/EffectCamera.h"
#include "tests/effects/EffectPictures.h"
#include "tests/effects/EffectsFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// The camera at the origin looking along +z.
class LightningTest : public EffectsFixture {
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        recording.application.m_viewport = {0, 0, 800, 600, 0.0f, 1.0f};
        const D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f), target(0.0f, 0.0f, 1.0f), up(0.0f, 1.0f, 0.0f);
        D3D_SetLookAt(&eye, &target, &up);
        D3D_SetPerspective(1.0f, 800.0f / 600.0f, 1.0f, 1000.0f);
        g_EffectCamera->Begin();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, while the base fixture is still in place.
        g_EffectCamera->End();
        EffectsFixture::TearDown();
    }

    // The strips drawn by one Draw call, as vertices.
    std::vector<std::vector<ParticleScreenVertex>> DrawStrips(CEffectThunder& bolt)
    {
        // Drops what earlier calls recorded, so the result holds the strips of this call alone.
        recording.device.draws.clear();
        bolt.Draw();
        std::vector<std::vector<ParticleScreenVertex>> strips;
        for (const RecordingDevice::Draw& draw : recording.device.draws) {
            EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
            EXPECT_EQ(draw.fvf, kParticleScreenFvf);
            std::vector<ParticleScreenVertex> vertices(draw.vertices.size() / sizeof(ParticleScreenVertex));
            std::memcpy(vertices.data(), draw.vertices.data(), draw.vertices.size());
            // A strip of n vertices makes n - 2 triangles. This is an EXPECT because an ASSERT
            // cannot be used in a function that returns a value.
            EXPECT_EQ(draw.primitiveCount + 2, vertices.size());
            strips.push_back(vertices);
        }
        return strips;
    }
};

std::vector<const CLightningVolt*> LiveVolts()
{
    // The pointers hold only until an update or a clear removes the volts, so callers fetch them
    // afresh.
    std::vector<const CLightningVolt*> volts;
    for (int i = 0; i < g_EffectRegistry.m_slots.Count(); ++i)
        if (const auto* volt = dynamic_cast<const CLightningVolt*>(g_EffectRegistry.m_slots[i]))
            volts.push_back(volt);
    return volts;
}

const D3DXVECTOR3 kFar(0.0f, 0.0f, 40.0f);
const D3DXVECTOR3 kMiddle(0.0f, 5.0f, 30.0f);
const D3DXVECTOR3 kNear(0.0f, 0.0f, 20.0f);

TEST_F(LightningTest, ABoltIsBuiltOfOneToThirtyTwoSegments)
{
    // Requests below 1 give one segment and those above 32 give 32.
    const struct {
        int asked, built;
    } cases[] = {{0, 1}, {1, 1}, {5, 5}, {32, 32}, {100, 32}, {-3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        CEffectThunder bolt(kFar, kMiddle, kNear, 0.5f, 1.0f, c.asked, 0.0, 2);
        // Set to the upper limit so that the strip's length depends on the segments built alone.
        bolt.m_drawLast = kThunderMaxSegments;
        bolt.Generate();
        EXPECT_EQ(bolt.m_segments, c.built);
        EXPECT_EQ(bolt.m_points[0], kFar);
        EXPECT_EQ(bolt.m_points[c.built], kNear);
        const auto strips = DrawStrips(bolt);
        ASSERT_EQ(strips.size(), 1u);
        // Two vertices for each point, and one point more than segments: 5 segments give 12
        // vertices.
        EXPECT_EQ(strips[0].size(), 2u * (c.built + 1));
    }
}

TEST_F(LightningTest, AVoltTakesItsSegmentsAndJitterFromItsLength)
{
    const D3DXVECTOR3 top(0.0f, 40.0f, 30.0f), middle(0.0f, 20.0f, 30.0f), ground(0.0f, 0.0f, 30.0f);
    // For this volt of 40 units the expected count is 8 / width: 8, then 16, and for 0.01 it would
    // be 800, held to 32. Zero, negative and NaN widths all come down to one segment. The jitter
    // is 4 times the width and is not limited, so it turns negative or NaN with it.
    const struct {
        float width;
        int segments;
        float jitter;
    } cases[] = {
        {1.0f, 8, 4.0f}, {0.5f, 16, 2.0f}, {0.01f, 32, 0.04f}, {0.0f, 1, 0.0f}, {-1.0f, 1, -4.0f}, {NAN, 1, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CLightningVolt* volt = NewLightningVolt(1.0, top, middle, ground, c.width, false, 0.0f, 0);
        EXPECT_EQ(volt->m_segments, c.segments);
        EXPECT_EQ(volt->m_drawLast, c.segments);
        EXPECT_EQ(volt->m_builtSegments, c.segments);
        // NaN is not equal to itself, so the comparison below could not pass for it.
        if (std::isnan(c.jitter))
            EXPECT_TRUE(std::isnan(volt->m_jitter));
        else
            EXPECT_FLOAT_EQ(volt->m_jitter, c.jitter);
        delete volt;
    }
    // Given values win.
    CLightningVolt* volt = NewLightningVolt(1.0, top, middle, ground, 1.0f, false, 2.5f, 6);
    // Zeros asked for the derived values above; values other than zero replace the 8 segments and
    // the jitter of 4 that this width would give.
    EXPECT_EQ(volt->m_segments, 6);
    EXPECT_EQ(volt->m_jitter, 2.5f);
    delete volt;
}

TEST_F(LightningTest, AFlickeringVoltRejittersUntilEightyPercentThenHoldsAndFades)
{
    NewLightningVolt(1.0, kFar, kMiddle, kNear, 1.0f, true, 0.0f, 0);
    UpdateAllEffects(0.01); // the first update runs with step 0
    // A copy, because the volt rewrites its own array when it jitters. The whole array is
    // compared, so one moved point counts as a change.
    std::vector<D3DXVECTOR3> last(LiveVolts()[0]->m_points, LiveVolts()[0]->m_points + kThunderMaxSegments + 1);
    int changesBefore = 0;
    int changesAfter = 0;
    int boundaries = 0;
    double time = 0.0;
    D3DCOLOR lastEdge = 0;
    while (!LiveVolts().empty()) {
        UpdateAllEffects(0.01);
        time += 0.01;
        const std::vector<const CLightningVolt*> volts = LiveVolts();
        if (volts.empty())
            break;
        const CLightningVolt& volt = *volts[0];
        const std::vector<D3DXVECTOR3> points(volt.m_points, volt.m_points + kThunderMaxSegments + 1);
        const bool changed = points != last;
        last = points;
        // Passes between 0.79 and 0.83 s are left out, since the last change may fall on either
        // side of the 0.8 s limit.
        if (time < 0.79) {
            changesBefore += changed;
            // Counts the multiples of 0.03 s crossed by this step. The added 1e-9 keeps a summed
            // time such as 0.0299999 from being taken as short of its mark.
            boundaries += std::floor(time / 0.03 + 1e-9) != std::floor((time - 0.01) / 0.03 + 1e-9);
        } else if (time > 0.83) {
            changesAfter += changed;
        }
        EXPECT_EQ(volt.m_edgeColor >> 24, volt.m_coreColor >> 24);
        // The lifetime is 1 s, so the time is also the share of life spent: at 0.5 the alpha is
        // 127.5, cut to 127.
        EXPECT_EQ(volt.m_edgeColor >> 24, static_cast<uint32_t>((1.0 - volt.m_time) * 255.0));
        lastEdge = volt.m_edgeColor;
    }
    EXPECT_NEAR(changesBefore, boundaries, 1);
    // Up to 0.78 s there are 26 marks, so this also rules out a run in which neither count moved.
    EXPECT_GE(changesBefore, 25);
    EXPECT_EQ(changesAfter, 0);
    EXPECT_LE(lastEdge >> 24, 3u);
    EXPECT_NEAR(time, 1.0, 0.015) << "removed once its lifetime has passed";
}

TEST_F(LightningTest, TheRibbonBreaksBehindTheCameraAndTapersAtItsEnds)
{
    // Straight through the eye: z = 20, 15, 10, 5 are in front, 0 and beyond not.
    CEffectThunder behind(D3DXVECTOR3(0.0f, 0.0f, 20.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f),
                          D3DXVECTOR3(0.0f, 0.0f, -20.0f), 0.5f, 0.0f, 8, 0.0, 2);
    behind.Generate();
    const auto broken = DrawStrips(behind);
    ASSERT_EQ(broken.size(), 1u);
    // Four points in front with two vertices each. The points at and behind the eye add nothing
    // and start no second strip.
    EXPECT_EQ(broken[0].size(), 8u);

    CEffectThunder bolt(kFar, kMiddle, kNear, 0.5f, 0.0f, 4, 0.0, 2);
    bolt.Generate();
    const auto plain = DrawStrips(bolt);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NE(plain[0][0].x, plain[0][1].x) << "untapered ends keep their width";
    EXPECT_EQ(plain[0][0].diffuse, 0xFFFFA0FFu);
    // The points are not generated again, so the two drawings differ by the taper alone.
    bolt.m_taperEnds = 1;
    const auto tapered = DrawStrips(bolt);
    ASSERT_EQ(tapered.size(), 1u);
    const std::vector<ParticleScreenVertex>& strip = tapered[0];
    // The first and last pairs of vertices. In each, both vertices meet in one point, which closes
    // the ribbon there.
    for (size_t end : {size_t{0}, strip.size() - 2}) {
        EXPECT_EQ(strip[end].x, strip[end + 1].x);
        EXPECT_EQ(strip[end].y, strip[end + 1].y);
        EXPECT_EQ(strip[end].diffuse, 0xFF603EFAu);
        EXPECT_EQ(strip[end].u, 0.125f);
    }
    EXPECT_EQ(strip[2].diffuse, 0xFFFFA0FFu);
    EXPECT_NE(strip[2].x, strip[3].x);
    // The half width on screen shrinks with distance.
    const float nearWidth = std::hypot(plain[0][9].x - plain[0][8].x, plain[0][9].y - plain[0][8].y);
    const float farWidth = std::hypot(plain[0][1].x - plain[0][0].x, plain[0][1].y - plain[0][0].y);
    EXPECT_NEAR(nearWidth / farWidth, 2.0f, 0.01f);
}

class ThunderBallTest : public EffectPicturesFixture {
protected:
    void SetUp() override
    {
        EffectPicturesFixture::SetUp();
        WritePictures({"thunder_00", "thunder_04", "ball_02"});
    }
};

TEST_F(ThunderBallTest, ABallThrowsItsBoltsThenEnds)
{
    const struct {
        double lifetime;
        bool sparks, blue;
        int bolts;
    } cases[] = {
        {1.0, false, false, 35},
        {1.0, true, true, 35},
        {0.01, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lifetime);
        SCOPED_TRACE(c.blue);
        SpawnThunderBall(c.lifetime, D3DXVECTOR3(0.0f, 0.0f, 30.0f), 18.0f, 1.0f, c.sparks, c.blue);
        // Allows 2 s, twice the longest lifetime here, so a ball that never ended would fail the
        // next check instead of hanging the test.
        for (int frame = 0; frame < 200 && g_EffectLayerCounts[16] > 0; ++frame)
            UpdateAllEffects(0.01);
        EXPECT_EQ(g_EffectLayerCounts[16], 0) << "the ball has ended";
        const std::vector<const CLightningVolt*> volts = LiveVolts();
        // The volts outlive the ball, so those it threw can be counted after its end.
        ASSERT_EQ(static_cast<int>(volts.size()), c.bolts);
        for (const CLightningVolt* volt : volts) {
            EXPECT_EQ(volt->m_taperEnds, 1);
            EXPECT_EQ(volt->m_depthTest, 0);
            EXPECT_GE(volt->m_segments, 5);
            EXPECT_LE(volt->m_segments, 8);
            // Blue-sparked bolts keep their own picture, loaded on their first update.
            const bool started = (volt->m_flags & kEffectStarted) != 0;
            // A blue-sparked volt thrown in the final passes may not have been updated yet, so an
            // empty name is accepted only while its started flag is clear.
            EXPECT_EQ(TextureName(volt->m_texture), !c.blue ? "thunder_04" : started ? "thunder_00" : "");
        }
        // Two sparks a bolt, the first few of which may have burnt out.
        EXPECT_LE(LiveBillboards(2), c.sparks ? 2 * c.bolts : 0);
        // Allows for the sparks of four bolts: with 35 bolts, 62 to 70 may be left.
        EXPECT_GE(LiveBillboards(2), c.sparks ? 2 * c.bolts - 8 : 0);
        ClearAllEffects();
    }
}

// A volt loads its own picture on its first update; a missing one is asked
// for (and logged) once in the bolt's life, not on every frame.
using VoltPictureTest = EffectPicturesFixture;

int Mentions(const std::string& text, const std::string& word)
{
    int count = 0;
    // Moves on by one character after a match, so overlapping matches count as well.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

TEST_F(VoltPictureTest, AMissingPictureIsAskedForOnce)
{
    const struct {
        bool present;
        const char* texture;
    } cases[] = {{false, ""}, {true, "thunder_00"}};
    // The missing case runs first, because the picture written for the second one is not removed
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        if (c.present)
            WritePictures({"thunder_00"});
        LogCapture log;
        NewLightningVolt(1.0, kFar, kMiddle, kNear, 1.0f, false, 0.0f, 0);
        UpdateAllEffects(0.01);
        UpdateAllEffects(0.01);
        // One failed request may put the name in the log more than once, so later counts are held
        // against this number and not against 1.
        const int firstAsked = Mentions(log.Text(), "thunder_00");
        EXPECT_EQ(firstAsked > 0, !c.present) << "a missing picture is logged";
        for (int frame = 0; frame < 20; ++frame)
            UpdateAllEffects(0.01);
        const std::vector<const CLightningVolt*> volts = LiveVolts();
        ASSERT_EQ(volts.size(), 1u);
        EXPECT_EQ(TextureName(volts[0]->m_texture), c.texture);
        // With 20 more frames the volt is about 0.2 s into its life of 1 s, still live and updated
        // each time, and the log must not have grown by another mention.
        EXPECT_EQ(Mentions(log.Text(), "thunder_00"), firstAsked) << log.Text();
        ClearAllEffects();
    }
}

} // namespace
