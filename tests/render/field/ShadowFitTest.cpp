/*
 * Checks the fitting of the shadow map to what the camera sees, from the bottom up: cutting a
 * convex body by planes and closing the hole, building the focus body from frustum, bounds and
 * light direction, and then the whole FitShadowMap on a recording device and effect. The geometry
 * functions work in lists that the caller passes in and can reuse. FitShadowMap leaves its
 * matrices and saved states in the renderer, and EndShadow closes a successful fit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/field/ShadowFit.h"
#include "render/field/ShadowMap.h"
#include "engine/gfx/D3DEffect.h"
#include "tests/render/HeapCounter.h"
#include "tests/render/RecordingApplication.h"
#include "tests/render/RecordingEffect.h"
#include "tests/render/field/RecordingShadowRenderer.h"

namespace {

// The cube -1..1 on each axis, faces in the frustum's order.
ConvexBody Cube()
{
    const D3DXVECTOR3 c[8] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                              {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // Each row lists one face as four corner numbers: 0 to 3 lie at the low z, 4 to 7 at the high
    // z.
    const int faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    ConvexBody body;
    for (const auto& face : faces) {
        ShadowPolygon& polygon = body.Append();
        // The corners are written with z from 0 to 1; z * 2 - 1 takes 0 to -1 and 1 to 1, which
        // makes the full cube.
        for (int corner : face)
            polygon.push_back({c[corner].x, c[corner].y, c[corner].z * 2 - 1});
    }
    return body;
}

// Positive on the side that is cut away. Here d is subtracted, whereas a D3DXPLANE adds it: for
// the plane (1, 1, 1, 2) the corner (1, 1, 1) gives 3 - 2 = 1, outside. The value is a true length
// only for a unit normal.
float Distance(const ClipPlane& plane, const D3DXVECTOR3& p) { return plane.a * p.x + plane.b * p.y + plane.c * p.z - plane.d; }

TEST(ShadowFitTest, EachCuttingPlaneAddsOneCapAndAMissingPlaneNone)
{
    ShadowFitLists lists;
    ConvexBody body = Cube();
    // The plane x = 5 lies beyond the cube, so no face is cut and no cap may appear.
    const ClipPlane missing(1, 0, 0, 5);
    ClipBodyByPlane(body, missing, lists);
    ASSERT_EQ(body.Count(), 6u);
    const ConvexBody cube = Cube();
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_EQ(body[i].size(), 4u);
        // Corners are looked up rather than compared by index, so a face may start at another
        // corner.
        for (const D3DXVECTOR3& corner : cube[i])
            EXPECT_GE(FindPointInPolygon(body[i], corner), 0) << "face " << i << " keeps its corners";
    }

    struct Cut {
        ClipPlane plane;
        size_t polygons;
        size_t capPoints;
    };
    // The cuts add up on one body: 6 faces become 7, then 8, and the third cut drops x = 1 but
    // adds its cap, so 8 remain. At x = 0.5 the first plane leaves y + z <= 1.5, which takes one
    // corner off the square and makes five points. The second plane does not reach that far.
    const Cut cuts[] = {
        {{1, 1, 1, 2}, 7, 3},    // the corner (1, 1, 1): every face stays, a triangle closes it
        {{-1, -1, -1, 2}, 8, 3}, // the opposite corner
        {{1, 0, 0, 0.5f}, 8, 5}, // the face x = 1 goes; the cap at x = 0.5 has lost both corners' edges
    };
    for (const Cut& cut : cuts) {
        ClipBodyByPlane(body, cut.plane, lists);
        ASSERT_EQ(body.Count(), cut.polygons);
        // The cap is appended after the faces that remain, so it is the last polygon.
        const ShadowPolygon& cap = body[body.Count() - 1];
        EXPECT_EQ(cap.size(), cut.capPoints);
        for (const D3DXVECTOR3& p : cap)
            EXPECT_NEAR(Distance(cut.plane, p), 0.0f, 1e-5f);
        for (size_t i = 0; i < body.Count(); ++i) {
            for (const D3DXVECTOR3& p : body[i])
                EXPECT_LE(Distance(cut.plane, p), 1e-5f) << "nothing outside stays";
        }
    }
}

TEST(ShadowFitTest, ACapChainsItsSegmentsWithoutRepeatingTheStart)
{
    PolygonList cuts;
    const D3DXVECTOR3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    // The segments are stored out of order and must be joined by their shared ends. Followed round
    // they read a, b, c, a; the cap names a only once.
    cuts.Append() = {b, c};
    cuts.Append() = {c, a};
    cuts.Append() = {a, b};
    cuts.Append() = {}; // a polygon the plane did not cut
    ConvexBody body;
    CloseBodyCap(cuts, body);
    ASSERT_EQ(body.Count(), 1u);
    EXPECT_EQ(body[0], (ShadowPolygon{a, b, c}));

    PolygonList two;
    two.Append() = {a, b};
    two.Append() = {b, a};
    ConvexBody none;
    CloseBodyCap(two, none);
    EXPECT_EQ(none.Count(), 0u) << "fewer than three segments close nothing";
}

// An orthographic camera whose frustum is the box -1..1 in x and y and 0..1
// in z.
D3DXMATRIX UnitFrustum()
{
    D3DXMATRIX projection;
    D3DXMatrixOrthoOffCenterLH(&projection, -1, 1, -1, 1, 0, 1);
    return projection;
}

TEST(ShadowFitTest, ABodyInsideTheBoundsKeepsItsSixFacesAndReachesTowardsTheLight)
{
    ShadowFitLists lists;
    // The bounds are far larger than the frustum, so no bounds plane cuts a face and all six stay
    // whole.
    BuildFocusBody(UnitFrustum(), {-10, -10, -10}, {10, 10, 10}, {0, -1, 0}, lists);
    ASSERT_EQ(lists.body.Count(), 6u);
    ASSERT_EQ(lists.points.size(), 48u) << "24 face corners, each extended once";
    // The halves of the list pair up: point i + 24 is point i moved against the light until it
    // meets the bounds. With the light straight down, x stays and y becomes 10.
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_NEAR(std::fabs(lists.points[i].x), 1.0f, 1e-5f);
        EXPECT_NEAR(lists.points[i + 24].x, lists.points[i].x, 1e-5f);
        EXPECT_NEAR(lists.points[i + 24].y, 10.0f, 1e-4f) << "up to the bounds, against the light";
    }
}

TEST(ShadowFitTest, APositiveMinimumClipsAtItsNegative)
{
    ShadowFitLists lists;
    D3DXMATRIX tall;
    // The frustum runs from -4 to 4 in y, beyond the bounds on both sides, so the extremes found
    // below come from the bounds' planes and not from the frustum.
    D3DXMatrixOrthoOffCenterLH(&tall, -1, 1, -4, 4, 0, 1);
    BuildFocusBody(tall, {-10, 0.5f, -10}, {10, 2, 10}, {0, -1, 0}, lists);
    // Both start outside anything the body can hold, so the first point replaces them.
    float lowest = 100, highest = -100;
    for (size_t i = 0; i < lists.body.Count(); ++i) {
        for (const D3DXVECTOR3& p : lists.body[i]) {
            lowest = std::fmin(lowest, p.y);
            highest = std::fmax(highest, p.y);
        }
    }
    EXPECT_NEAR(lowest, -0.5f, 1e-5f);
    EXPECT_NEAR(highest, 2.0f, 1e-5f);
}

// A renderer over a recording effect on the recording device, its camera
// at (0, 10, -10) looking at the origin, bounds 20 wide around the origin.
class FitShadowMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseRecordingEffect(m_renderer, m_effect);
        // Room set aside beforehand, so that logging a call does not itself allocate while
        // SteadyFramesAllocateNothing counts.
        m_effect.calls.reserve(64);
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
        m_recording.application.SetTransform(D3DTS_PROJECTION, &projection);
        LookFrom({0, 10, -10});
        m_renderer.SetBounds({-10, 0, -10}, {10, 5, 10});
        m_light.Type = D3DLIGHT_DIRECTIONAL;
        m_light.Direction = {0.3f, -1, 0.2f};
        m_renderer.SetLight(m_light);
    }

    // Sets the stored eye and target as well as the view transform, so that both describe the same
    // camera.
    void LookFrom(D3DXVECTOR3 eye, D3DXVECTOR3 target = {0, 0, 0})
    {
        D3DApplication& application = m_recording.application;
        application.m_eye = eye;
        application.m_target = target;
        D3DXMATRIX view;
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        application.SetTransform(D3DTS_VIEW, &view);
    }

    static bool Finite(const D3DXMATRIX& m)
    {
        for (const auto& row : m.m) {
            for (float value : row) {
                if (!std::isfinite(value))
                    return false;
            }
        }
        return true;
    }

    // Members are destroyed in reverse order, so the renderer goes first, while the effect and the
    // device it uses still exist.
    RecordingApplication m_recording;
    RecordingEffect m_effect;
    ShadowMapRenderer m_renderer;
    D3DLIGHT9 m_light{};
};

TEST_F(FitShadowMapTest, AFitSavesTheStatesAndBeginsTheShadowTechnique)
{
    ASSERT_EQ(FitShadowMap(&m_renderer), S_OK);
    EXPECT_EQ(m_effect.technique, "RenderShadowScene");
    // The fit only begins the effect; no pass has been started and nothing has been ended yet.
    EXPECT_EQ(m_effect.calls, (std::vector<std::string>{"Begin"}));
    EXPECT_EQ(m_renderer.m_savedStates.size(), 11u);
    EXPECT_TRUE(Finite(m_renderer.m_lightView) && Finite(m_renderer.m_lightProjection));
    // The focus point below the camera lands inside the light's clip box.
    D3DXVECTOR3 inMap;
    const D3DXVECTOR3 origin(0, 0, 0);
    const D3DXMATRIX lightViewProjection = m_renderer.m_lightView * m_renderer.m_lightProjection;
    // The transform divides by w, so x and y between -1 and 1 mean that the point falls on the
    // map.
    D3DXVec3TransformCoord(&inMap, &origin, &lightViewProjection);
    EXPECT_LE(std::fabs(inMap.x), 1.0f);
    EXPECT_LE(std::fabs(inMap.y), 1.0f);
}

TEST_F(FitShadowMapTest, AnEyeOutsideTheBoundsGrowsThemForLaterFrames)
{
    // Height 30 is above the bounds' 5 and depth -40 is below their -10, so both limits have to
    // move out to the eye.
    LookFrom({0, 30, -40});
    FitShadowMap(&m_renderer);
    EXPECT_EQ(m_renderer.m_boundsMax.y, 30.0f);
    EXPECT_EQ(m_renderer.m_boundsMin.z, -40.0f);
    LookFrom({0, 10, -10});
    FitShadowMap(&m_renderer);
    EXPECT_EQ(m_renderer.m_boundsMax.y, 30.0f) << "the bounds never shrink back";
}

// With no finite light projection the frame goes without shadows: the
// matrices of the last good fit stay, no state is saved, no effect begun.
TEST_F(FitShadowMapTest, ADegenerateFitSkipsTheShadowPasses)
{
    struct Case {
        const char* what;
        D3DXVECTOR3 target;
        D3DVECTOR lightDirection;
        D3DXVECTOR3 boundsMin, boundsMax;
    };
    // In the first case the camera looks from (0, 10, -10) to the origin, along (0, -1, 1), which
    // is the light's own direction, so the two span no plane. In the second it looks towards -z
    // with the near plane at z = -11, while the bounds end at -10.5. The eye is inside those
    // bounds, so they do not grow to meet the view.
    const Case cases[] = {
        {"light along the view", {0, 0, 0}, {0, -1, 1}, {-10, 0, -10}, {10, 5, 10}},
        // Looking away from the bounds, which end before the near plane.
        {"empty focus body", {0, 10, -20}, {0.3f, -1, 0.2f}, {-1, -1, -10.5f}, {1, 11, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a fit that succeeds, so there are known matrices for the failed
        // fit to leave alone.
        LookFrom({0, 10, -10});
        m_light.Direction = {0.3f, -1, 0.2f};
        m_renderer.SetLight(m_light);
        m_renderer.SetBounds({-10, 0, -10}, {10, 5, 10});
        ASSERT_EQ(FitShadowMap(&m_renderer), S_OK);
        // Closes the good fit first; otherwise its saved states and calls would still be there
        // when the failed one is checked.
        m_renderer.EndShadow();
        const D3DXMATRIX view = m_renderer.m_lightView, projection = m_renderer.m_lightProjection;
        m_effect.calls.clear();

        LookFrom({0, 10, -10}, c.target);
        m_light.Direction = c.lightDirection;
        m_renderer.SetLight(m_light);
        m_renderer.SetBounds(c.boundsMin, c.boundsMax);
        EXPECT_LT(FitShadowMap(&m_renderer), 0);
        EXPECT_TRUE(m_renderer.m_lightView == view);
        EXPECT_TRUE(m_renderer.m_lightProjection == projection);
        EXPECT_TRUE(m_renderer.m_savedStates.empty());
        EXPECT_TRUE(m_effect.calls.empty());
    }
}

TEST_F(FitShadowMapTest, SteadyFramesAllocateNothing)
{
    size_t allocations = 0;
    for (int frame = 0; frame < 3; ++frame) {
        // The first two frames let the lists grow to their working size; only the third is
        // counted. Clearing a vector keeps its storage, so emptying the logs between frames costs
        // no new allocation.
        if (frame == 2)
            allocations = HeapAllocations();
        FitShadowMap(&m_renderer);
        m_renderer.EndShadow();
        m_effect.calls.clear();
        m_recording.device.changes.clear();
    }
    EXPECT_EQ(HeapAllocations() - allocations, 0u);
}

} // namespace
