/*
 * Checks effect billboards, afterimages, triangles and world-space quads by the vertices they
 * build and the draws a recording device receives. Some tests hand objects to AddBillboard and
 * step the scene, so updates, tracks, lifetimes and batching run together. Others build vertices
 * straight from an object on the stack, with no manager involved. A billboard's first update runs
 * with step 0, so tests that need movement run at least two frames. Screen positions are worked
 * out from an 800 x 600 view whose centre is (400, 300).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/BBAfter.h"
#include "render/Billboard.h"
#include "render/Easing.h"
#include "render/Primitive.h"
#include "render/Triangle.h"
#include "render/VertexMgr.h"
#include "tests/render/ParticleScene.h"

namespace {

// Render states are DWORDs, so a float state such as the fog start travels as its bit pattern:
// 5.0f becomes 0x40A00000. A plain conversion would pass the integer 5 instead.
DWORD FloatBits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Pixels of a half size of 1 at the target's distance of 10: the screen
// scale (400 x cot(pi / 8) / aspect) over the depth.
constexpr float kHalfPixels = 400.0f * 2.4142137f / (800.0f / 600.0f) / 10.0f;

// Comparing bytes is stricter than comparing values: a field recalculated to a nearly equal
// number, or 0.0 turned into -0.0, counts as a change.
bool SameDescription(const SPrimitiveDesc& a, const SPrimitiveDesc& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// A colour track that turns the particle opaque red.
void OpaqueRed(float* out, const float*, double, double, EaseFunc, const float*, const float*)
{
    // The track writes red, green, blue and alpha as floats from 0 to 1.
    out[0] = 1.0f;
    out[1] = 0.0f;
    out[2] = 0.0f;
    out[3] = 1.0f;
}

class BillboardTest : public ::testing::Test {
protected:
    // The vertices of the scene's only draw so far.
    std::vector<ParticleScreenVertex> DrawnVertices()
    {
        EXPECT_EQ(scene.Device().draws.size(), 1u);
        // A failed EXPECT_EQ does not stop the helper, and back() on an empty list is undefined.
        // The caller's check of the vertex count then ends the test.
        if (scene.Device().draws.empty())
            return {};
        return ParticleScene::ScreenVertices(scene.Device().draws.back());
    }

    ParticleScene scene;
};

TEST_F(BillboardTest, LifetimeZeroDiesAtItsFirstUpdateUndrawn)
{
    // The test never deletes a billboard it has given to AddBillboard. Table entry 0 exists while
    // the billboard lives and is null again once its only one has died, so neither pointer may be
    // used after that frame.
    auto* billboard = new CBillboard(ParticleScene::Description({0, 0, 0}), 0.0, 0);
    ASSERT_EQ(AddBillboard(billboard, false), billboard);
    ASSERT_NE(g_VertexMgrTable[0], nullptr);
    scene.Frame(0.1, 0);
    EXPECT_EQ(g_VertexMgrTable[0], nullptr);
    EXPECT_TRUE(scene.Device().draws.empty());
}

TEST_F(BillboardTest, BehindTheCameraBuildsNothingStaysAliveAndKeepsTheRun)
{
    // The origin is 10 in front of the eye, which puts the eye at z = -10 and this billboard 10
    // behind it.
    auto* behind = new CBillboard(ParticleScene::Description({0, 0, -20}), 5.0, 0);
    auto* front = new CBillboard(ParticleScene::Description({0, 0, 0}), 5.0, 0);
    AddBillboard(behind, false);
    AddBillboard(front, false);
    scene.Frame(0.1, 0);
    scene.Frame(0.1, 0);
    // One draw per frame with exactly four vertices shows that the hidden billboard neither splits
    // the batch nor adds an empty quad to it.
    ASSERT_EQ(scene.Device().draws.size(), 2u);
    for (const RecordingDevice::Draw& draw : scene.Device().draws) {
        EXPECT_EQ(draw.primitiveCount, 2u);
        EXPECT_EQ(draw.vertices.size(), 4 * sizeof(ParticleScreenVertex));
    }
    // Still sitting in its own pool slot proves that the billboard was kept, and the started flag
    // that it was updated although nothing was drawn.
    EXPECT_EQ(g_VertexMgrTable[0]->m_pool[behind->m_poolIndex], behind);
    EXPECT_NE(behind->m_flags & kEffectStarted, 0u);
}

TEST_F(BillboardTest, WithoutTracksTheDescriptionNeverChanges)
{
    auto* billboard = new CBillboard(ParticleScene::Description({1, 2, 3}, 0x80402010), 1.0, 0);
    AddBillboard(billboard, false);
    // The first step counts as 0, so five frames reach only 0.6 of the lifetime of 1.0, and the
    // billboard is still there to be read.
    for (int frame = 0; frame < 5; ++frame) {
        scene.Frame(0.15, 0);
        EXPECT_TRUE(SameDescription(billboard->m_current, billboard->m_initial)) << "frame " << frame;
    }
}

TEST_F(BillboardTest, TheAlphaTrackWinsOverTheColourTracksAlpha)
{
    auto* billboard = new CBillboard(ParticleScene::Description({0, 0, 0}), 5.0, 0);
    billboard->m_colorTrack.function = OpaqueRed;
    // The rate takes 0.5 off the alpha per second, while the colour track keeps writing an alpha
    // of 1. The result shows which of the two has the last word.
    billboard->m_alphaTrack = {InterpolateScalarRate, LinearEase, {-0.5f}, {}};
    AddBillboard(billboard, false);
    // This frame only starts the billboard; the next one moves its time to 0.5.
    scene.Frame(0.5, 0);
    scene.Frame(0.5, 0);
    // Alpha 1 - 0.5 x 0.5 = 0.75, truncated to 191.
    EXPECT_EQ(billboard->m_current.billboard.color, 0xBFFF0000u);
}

TEST_F(BillboardTest, TheFirstFrameShowsTheStartValues)
{
    auto* billboard = new CBillboard(ParticleScene::Description({0, 0, 0}), 5.0, 0);
    billboard->m_positionTrack = {InterpolateVector3Rate, LinearEase, {1.0f, 0.0f, 0.0f}, {}};
    AddBillboard(billboard, false);
    scene.Frame(0.5, 0);
    EXPECT_EQ(billboard->m_elapsed, 0.0);
    const std::vector<ParticleScreenVertex> first = DrawnVertices();
    ASSERT_EQ(first.size(), 4u);
    // Corners 0 and 3 lie opposite each other, so their mean is the quad's centre, still in the
    // middle of the screen.
    EXPECT_NEAR((first[0].x + first[3].x) / 2, 400.0f, 1e-3f);
    scene.Frame(0.5, 0);
    EXPECT_FLOAT_EQ(billboard->m_current.billboard.position.x, 0.5f);
}

TEST_F(BillboardTest, OneAfterimagePerFrameStayingWhereItWasMade)
{
    auto* billboard = new CBBAfter(ParticleScene::Description({0, 0, 0}), 5.0, 0);
    billboard->m_afterimageInterval = 0.1;
    billboard->m_afterimageLifetime = 1.0;
    billboard->m_positionTrack = {InterpolateVector3Rate, LinearEase, {1.0f, 0.0f, 0.0f}, {}};
    AddBillboard(billboard, false);
    scene.Frame(0.25, 0); // the first update runs with step 0: no interval crossed
    scene.Frame(0.25, 0); // two and a half intervals crossed
    IndexSlotPool<CBillboard>& pool = g_VertexMgrTable[0]->m_pool;
    // The step of 0.25 passes 0.1 and 0.2, yet only one afterimage is made: the pool holds it and
    // the billboard itself.
    ASSERT_EQ(pool.Count(), 2);
    CBillboard* afterimage = pool[1];
    EXPECT_FLOAT_EQ(afterimage->m_current.billboard.position.x, 0.25f);
    EXPECT_EQ(afterimage->m_lifetime, 1.0);
    EXPECT_EQ(billboard->m_lifetime, 5.0);
    // One frame might not be enough, as a first update runs with step 0 and would hide a position
    // track copied to the afterimage. After both, the billboard has moved on to 0.25 + 0.1 = 0.35.
    scene.Frame(0.05, 0);
    scene.Frame(0.05, 0);
    EXPECT_FLOAT_EQ(afterimage->m_current.billboard.position.x, 0.25f);
    EXPECT_FLOAT_EQ(billboard->m_current.billboard.position.x, 0.35f);
}

TEST_F(BillboardTest, ATriangleBuildsFourVerticesOrNoneWithACornerBehind)
{
    CTriangle triangle(ParticleScene::Description({0, 0, 0}), 1.0, 0, false, {0, 1, 0});
    triangle.m_corners[0] = {-1, -1, 0};
    triangle.m_corners[1] = {1, -1, 0};
    triangle.m_corners[2] = {0, 1, 0};
    triangle.m_colors[0] = triangle.m_colors[1] = triangle.m_colors[2] = 0xFFFFFFFF;
    ParticleScreenVertex vertices[4];
    ASSERT_EQ(triangle.BuildVertices(vertices), 4);
    // The third corner is repeated, so a triangle fills the same four vertices as a quad and its
    // second half has no area.
    EXPECT_EQ(std::memcmp(&vertices[2], &vertices[3], sizeof(vertices[2])), 0);
    EXPECT_NEAR(vertices[2].x, 400.0f, 1e-3f);
    // Screen y grows downwards, so the corner at y = 1 lies above the centre, at about 300 - 72.4
    // = 227.6.
    EXPECT_NEAR(vertices[2].y, 300.0f - kHalfPixels, 1e-2f);

    // At z = -15 this corner is behind the eye at -10. One such corner drops the whole triangle;
    // it is not clipped.
    triangle.m_corners[1] = {0, 0, -15};
    EXPECT_EQ(triangle.BuildVertices(vertices), 0);
}

TEST_F(BillboardTest, ScreenCornersFollowPivotAndAngle)
{
    struct Case {
        const char* name;
        float pivotX;
        float angle;
        float corners[4][2]; // offsets from the screen centre in half sizes
    };
    // Corners run top left, top right, bottom left, bottom right. A pivot of 1 moves each x by one
    // half size, -1 to -2 and 1 to 0. A quarter turn takes (x, y) to (-y, x), clockwise on screen:
    // (-1, -1) becomes (1, -1).
    const Case cases[] = {
        {"centred", 0.0f, 0.0f, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}},
        {"pivot x 1 lies left", 1.0f, 0.0f, {{-2, -1}, {0, -1}, {-2, 1}, {0, 1}}},
        {"a quarter turn", 0.0f, 1.5707964f, {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}}},
    };
    for (const Case& test : cases) {
        CBillboard billboard(ParticleScene::Description({0, 0, 0}), 1.0, 0);
        billboard.m_current.billboard.pivotX = test.pivotX;
        billboard.m_current.billboard.angle = test.angle;
        ParticleScreenVertex vertices[4];
        ASSERT_EQ(billboard.BuildVertices(vertices), 4) << test.name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(vertices[i].x, 400.0f + test.corners[i][0] * kHalfPixels, 1e-2f) << test.name << " " << i;
            EXPECT_NEAR(vertices[i].y, 300.0f + test.corners[i][1] * kHalfPixels, 1e-2f) << test.name << " " << i;
            EXPECT_FLOAT_EQ(vertices[i].rhw, 0.1f) << test.name;
        }
        EXPECT_EQ(vertices[0].u, 0.0f);
        EXPECT_EQ(vertices[3].v, 1.0f);
    }
}

TEST_F(BillboardTest, LayerThreePremultipliesAndFogGoesToTheSpecularAlpha)
{
    RecordingDevice& device = scene.Device();
    device.SetRenderState(D3DRS_FOGENABLE, TRUE);
    device.SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device.SetRenderState(D3DRS_FOGSTART, FloatBits(5.0f));
    device.SetRenderState(D3DRS_FOGEND, FloatBits(15.0f));
    struct Case {
        int32_t layer;
        bool fog;
        D3DCOLOR diffuse;
        D3DCOLOR specular;
    };
    // Layer 3 multiplies each colour by the alpha 0x80 / 255: FF gives 80, 80 gives 40 and 40
    // gives 20, while the alpha stays. Fog at depth 10 is (15 - 10) / (15 - 5) = 0.5, and 127.5 is
    // cut to 7F.
    const Case cases[] = {
        {0, false, 0x80FF8040, 0},
        {3, false, 0x80804020, 0},
        {0, true, 0x80FF8040, 0x7F000000}, // half way from the start to the end
    };
    for (const Case& test : cases) {
        device.SetRenderState(D3DRS_FOGENABLE, test.fog);
        // Begin runs again for every case, after the fog state has changed and before the vertices
        // are built.
        g_EffectCamera->Begin();
        CBillboard billboard(ParticleScene::Description({0, 0, 0}, 0x80FF8040), 1.0, test.layer);
        ParticleScreenVertex vertices[4];
        ASSERT_EQ(billboard.BuildVertices(vertices), 4);
        EXPECT_EQ(vertices[1].diffuse, test.diffuse) << test.layer;
        EXPECT_EQ(vertices[1].specular, test.specular) << test.layer << " fog " << test.fog;
    }
}

// A quad with the axis flag lies across its axis whatever its angle: every
// corner stays in the plane through its position normal to the axis, and
// the angle only spins it in that plane.
TEST_F(BillboardTest, AnAxisQuadLiesAcrossItsAxisAndSpinsInThatPlane)
{
    const struct {
        D3DXVECTOR3 axis;
        float angle;
    } kCases[] = {
        {{0, 1, 0}, 0.0f},  // a ring flat on the ground
        {{0, 1, 0}, 0.7f},  // the same ring spun about the vertical
        {{0, -1, 0}, 0.0f}, // facing down
        {{0, 0, -1}, 1.2f}, // standing across the view
        {{0.6f, 0.0f, 0.8f}, 2.5f},
    };
    // A position away from the origin shows that the quad turns about its own centre; the corners
    // are measured from there.
    const D3DXVECTOR3 at(1, 2, 3);
    for (const auto& c : kCases) {
        SPrimitiveDesc description = ParticleScene::Description(at);
        description.billboard.angle = c.angle;
        CPrimitive quad(description, 1.0, 0, true, c.axis, false);
        ParticleWorldVertex vertices[4];
        ASSERT_EQ(quad.BuildVertices(vertices), 4);
        D3DXVECTOR3 corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = D3DXVECTOR3(vertices[i].x, vertices[i].y, vertices[i].z) - at;
            EXPECT_NEAR(D3DXVec3Dot(&corners[i], &c.axis), 0.0f, 1e-5f) << "corner " << i << " angle " << c.angle;
            // With both half sizes 1, every corner is the square root of 2 from the centre, so the
            // turn must not stretch the quad.
            EXPECT_NEAR(D3DXVec3Length(&corners[i]), std::sqrt(2.0f), 1e-5f);
        }
        // The spin turns the top edge by the angle within the plane.
        const D3DXVECTOR3 top = corners[1] - corners[0];
        SPrimitiveDesc unspunDescription = ParticleScene::Description(at);
        CPrimitive unspun(unspunDescription, 1.0, 0, true, c.axis, false);
        // This overwrites the vertex array; the spun quad's corners were copied out before.
        ASSERT_EQ(unspun.BuildVertices(vertices), 4);
        const D3DXVECTOR3 unspunTop = D3DXVECTOR3(vertices[1].x - vertices[0].x, vertices[1].y - vertices[0].y,
                                                  vertices[1].z - vertices[0].z);
        // Both top edges are 2 long, so their dot product is 4 times the cosine of the angle
        // between them.
        EXPECT_NEAR(D3DXVec3Dot(&top, &unspunTop) / 4.0f, std::cos(c.angle), 1e-5f) << "angle " << c.angle;
    }
}

TEST_F(BillboardTest, APrimitiveLiesInTheWorldAndDrawsAtOnce)
{
    // Its face turned onto x: the quad stands in the plane x = 5, its height
    // along y, its width along -z.
    CPrimitive primitive(ParticleScene::Description({5, 0, 0}), 1.0, 0, true, {1, 0, 0}, false);
    // Vertices are built from the current description, so a change made after construction counts.
    // Only the height doubles: y reaches 2 and -2, while z stays within 1 and -1.
    primitive.m_current.billboard.halfHeight = 2.0f;
    ParticleWorldVertex vertices[4];
    ASSERT_EQ(primitive.BuildVertices(vertices), 4);
    for (const ParticleWorldVertex& vertex : vertices)
        EXPECT_NEAR(vertex.x, 5.0f, 1e-5f);
    EXPECT_NEAR(vertices[0].y, 2.0f, 1e-5f);
    EXPECT_NEAR(vertices[2].y, -2.0f, 1e-5f);
    EXPECT_NEAR(vertices[0].z, 1.0f, 1e-5f);
    EXPECT_NEAR(vertices[1].z, -1.0f, 1e-5f);
    EXPECT_EQ(vertices[0].specular, 0u);

    EXPECT_TRUE(primitive.Draw());
    ASSERT_EQ(scene.Device().draws.size(), 1u);
    // The format 0x1C2 joins position 0x002, diffuse 0x040, specular 0x080 and one texture
    // coordinate set 0x100: 12 + 4 + 4 + 8 = 28 bytes, the stride checked below.
    EXPECT_EQ(scene.Device().draws[0].fvf, 0x1C2u);
    EXPECT_EQ(scene.Device().draws[0].type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(scene.Device().draws[0].stride, 28u);

    CBillboard behind(ParticleScene::Description({0, 0, -20}), 1.0, 0);
    // With no vertices built, Draw returns false and sends nothing, so the draw count stays at 1.
    EXPECT_FALSE(behind.Draw());
    EXPECT_EQ(scene.Device().draws.size(), 1u);
}

} // namespace
