/*
 * Sets the view and projection through the camera functions, reads the matrices back from the
 * device and sends sample points through them. The first two tests also require the wrapper's
 * stored matrix to equal the device's. The last one swaps the global wrapper for none, then for
 * one without a device, and expects both functions to fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DCamera.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

struct Projected {
    float x, y, z;
};

// The point through the matrix, divided by w.
Projected Project(const D3DMATRIX& m, float x, float y, float z)
{
    // Points are row vectors, so each result sums down a column and the fourth row holds the
    // translation. A perspective matrix makes w the depth, so the point must not lie at the eye's
    // depth.
    const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
    return {(x * m._11 + y * m._21 + z * m._31 + m._41) / w, (x * m._12 + y * m._22 + z * m._32 + m._42) / w,
            (x * m._13 + y * m._23 + z * m._33 + m._43) / w};
}

// Compares exactly, with no tolerance, because one matrix should be a copy of the other.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (a.m[row][column] != b.m[row][column])
                return false;
    return true;
}

using D3DCameraTest = D3DApplicationFixture;

TEST_F(D3DCameraTest, LookAtKeepsTheCameraAndSetsALeftHandedView)
{
    const D3DVECTOR eye{2.0f, 0.0f, -5.0f}, target{2.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    ASSERT_EQ(D3D_SetLookAt(&eye, &target, &up), D3D_OK);
    EXPECT_EQ(g_D3DApplication->m_eye.z, -5.0f);
    EXPECT_EQ(g_D3DApplication->m_target.x, 2.0f);
    EXPECT_EQ(g_D3DApplication->m_up.y, 1.0f);

    D3DMATRIX onDevice{};
    ASSERT_EQ(Device()->GetTransform(D3DTS_VIEW, &onDevice), D3D_OK);
    EXPECT_TRUE(SameMatrix(onDevice, g_D3DApplication->m_view));
    // The eye is at x 2, z -5, so the target at x 2, z 0 lands at x 0, depth 5. A right-handed
    // view would give -5.
    const Projected ahead = Project(onDevice, 2.0f, 0.0f, 0.0f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 5.0f, 1e-5f) << "the target lies ahead on +z";
    EXPECT_GT(Project(onDevice, 3.0f, 0.0f, 0.0f).x, 0.0f) << "world +x stays on the right";
}

TEST_F(D3DCameraTest, PerspectiveKeepsItsValuesAndMapsNearAndFarToZeroAndOne)
{
    const float fieldOfView = static_cast<float>(M_PI / 2.0);
    ASSERT_EQ(D3D_SetPerspective(fieldOfView, 2.0f, 1.0f, 100.0f), D3D_OK);
    EXPECT_EQ(g_D3DApplication->m_fieldOfView, fieldOfView);
    EXPECT_EQ(g_D3DApplication->m_aspect, 2.0f);
    EXPECT_EQ(g_D3DApplication->m_nearZ, 1.0f);
    EXPECT_EQ(g_D3DApplication->m_farZ, 100.0f);

    D3DMATRIX onDevice{};
    ASSERT_EQ(Device()->GetTransform(D3DTS_PROJECTION, &onDevice), D3D_OK);
    EXPECT_TRUE(SameMatrix(onDevice, g_D3DApplication->m_projection));
    // With near 1 and far 100, depth before the division is (z - 1) * 100/99. At z 1 that is 0; at
    // z 100 it is 100, and dividing by w 100 gives 1.
    EXPECT_NEAR(Project(onDevice, 0.0f, 0.0f, 1.0f).z, 0.0f, 1e-5f);
    EXPECT_NEAR(Project(onDevice, 0.0f, 0.0f, 100.0f).z, 1.0f, 1e-5f);
    // A 90-degree view shows y up to z; the wider aspect shows x up to 2z.
    EXPECT_NEAR(Project(onDevice, 0.0f, 10.0f, 10.0f).y, 1.0f, 1e-5f);
    EXPECT_NEAR(Project(onDevice, 20.0f, 0.0f, 10.0f).x, 1.0f, 1e-5f);
}

TEST_F(D3DCameraTest, BothNeedADevice)
{
    const D3DVECTOR point{};
    for (D3DApplication* application : {static_cast<D3DApplication*>(nullptr), new D3DApplication()}) {
        // The fixture's wrapper is put back in each round before the temporary one is deleted, so
        // the global does not point at freed memory. Deleting the null one does nothing.
        D3DApplication* const kept = g_D3DApplication;
        g_D3DApplication = application;
        EXPECT_EQ(D3D_SetLookAt(&point, &point, &point), E_FAIL);
        EXPECT_EQ(D3D_SetPerspective(1.0f, 1.0f, 1.0f, 2.0f), E_FAIL);
        g_D3DApplication = kept;
        delete application;
    }
}

} // namespace
