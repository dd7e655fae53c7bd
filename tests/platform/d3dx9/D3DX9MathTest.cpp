/*
 * Checks the D3DX math functions against values that can be worked out by hand, with no device
 * involved. Two helpers compare matrices and vectors element by element within kTolerance, and a
 * third sends a point through a matrix, so most tests state where known points must land. The rest
 * check identities, such as a matrix times its inverse, and the edge cases of singular matrices,
 * parallel lines and zero vectors. Matrices are applied to row vectors, so in a product the left
 * factor acts first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx9/D3DX9Math.h"

namespace {

constexpr float kTolerance = 1e-5f;

::testing::AssertionResult Near(const D3DXMATRIX& actual, const D3DXMATRIX& expected)
{
    // Stops at the first element that is off and names it counting from 1, as in the _11 member
    // names.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(actual(r, c) - expected(r, c)) > kTolerance)
                return ::testing::AssertionFailure()
                       << "element " << r + 1 << c + 1 << ": " << actual(r, c) << " vs " << expected(r, c);
        }
    }
    return ::testing::AssertionSuccess();
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// D3DXVec3TransformCoord takes the point with w = 1 and divides the result by its w, so the same
// helper serves view and projection matrices.
D3DXVECTOR3 Transformed(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

TEST(D3DX9Math, LookAtLHPutsTheEyeAtTheOriginLookingAlongZ)
{
    // The eye looks along (3, 4, 0), which has length 5, so the target must land at depth 5. The
    // view axes come out as right (0, 0, -1) and up (-0.8, 0.6, 0), and the points below are the
    // eye plus one of them.
    const D3DXVECTOR3 eye(1, 2, 3), at(4, 6, 3), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ExpectNear(Transformed(eye, view), {0, 0, 0});
    ExpectNear(Transformed(at, view), {0, 0, 5});
    // Left-handed: looking along +x+y from above the floor, the right hand
    // points to world -z and up leans back towards -x.
    ExpectNear(Transformed({1, 2, 2}, view), {1, 0, 0});
    ExpectNear(Transformed({0.2f, 2.6f, 3}, view), {0, 1, 0});
    D3DXMATRIX rightHanded;
    D3DXMatrixLookAtRH(&rightHanded, &eye, &at, &up);
    ExpectNear(Transformed(at, rightHanded), {0, 0, -5});
}

TEST(D3DX9Math, PerspectiveFovLHMapsTheDepthRangeToZeroOne)
{
    D3DXMATRIX projection;
    // A right angle gives a y scale of 1 / tan(45 degrees) = 1 and an x scale of 1 / 2; the depth
    // terms are 11 / 10 and -1.1.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 2.0f, 1.0f, 11.0f);
    EXPECT_TRUE(Near(projection, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0)));
    ExpectNear(Transformed({0, 0, 1}, projection), {0, 0, 0});
    ExpectNear(Transformed({0, 0, 11}, projection), {0, 0, 1});
    // Depth is not linear: at z = 2 it is (2 * 1.1 - 1.1) / 2 = 0.55 already. x is 4 * 0.5 / 2 =
    // 1.
    ExpectNear(Transformed({4, 2, 2}, projection), {1, 1, 0.55f});
}

TEST(D3DX9Math, InverseUndoesATransformAndRefusesASingularMatrix)
{
    D3DXMATRIX rotation, scaling, translation;
    D3DXMatrixRotationYawPitchRoll(&rotation, 0.3f, -1.1f, 2.0f);
    D3DXMatrixScaling(&scaling, 2, 3, 0.5f);
    D3DXMatrixTranslation(&translation, 10, -4, 7);
    const D3DXMATRIX m = scaling * rotation * translation;
    D3DXMATRIX inverse;
    float determinant = 0;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
    // Rotation and translation have determinant 1, so only the scaling counts: 2 * 3 * 0.5 = 3.
    EXPECT_NEAR(determinant, 3.0f, 1e-4f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_TRUE(Near(m * inverse, identity));
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    // Starts as the identity, so the check at the end shows that a refused inversion leaves its
    // output alone. The null determinant pointer must be accepted too.
    D3DXMATRIX untouched = identity;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &flat), nullptr);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&untouched));
}

TEST(D3DX9Math, QuaternionsAgreeWithMatricesAndSlerpTakesTheShortArc)
{
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0), axis(1, 2, -2);
    D3DXQUATERNION qx, qy, q;
    D3DXQuaternionRotationAxis(&qx, &xAxis, 0.7f);
    D3DXQuaternionRotationAxis(&qy, &yAxis, -1.3f);
    D3DXQuaternionMultiply(&q, &qx, &qy);
    D3DXMATRIX mx, my, fromQuaternion;
    D3DXMatrixRotationX(&mx, 0.7f);
    D3DXMatrixRotationY(&my, -1.3f);
    D3DXMatrixRotationQuaternion(&fromQuaternion, &q);
    EXPECT_TRUE(Near(fromQuaternion, mx * my)) << "a quaternion product applies its first factor first";

    D3DXMATRIX m;
    // The axis has length 3 and has to be normalised by the function. The matrices are compared,
    // not the quaternions, because q and -q are the same rotation.
    D3DXMatrixRotationAxis(&m, &axis, 2.5f);
    D3DXQuaternionRotationMatrix(&q, &m);
    D3DXMatrixRotationQuaternion(&fromQuaternion, &q);
    EXPECT_TRUE(Near(fromQuaternion, m));

    D3DXQUATERNION identity, quarter, half;
    D3DXQuaternionIdentity(&identity);
    D3DXQuaternionRotationAxis(&quarter, &yAxis, D3DX_PI / 2);
    D3DXQuaternionSlerp(&half, &identity, &quarter, 0.5f);
    // Halfway to 90 degrees is 45, and a quaternion holds half the angle: sin(22.5 degrees) and
    // cos(22.5 degrees).
    EXPECT_NEAR(half.y, 0.3826834f, kTolerance);
    EXPECT_NEAR(half.w, 0.9238795f, kTolerance);
    // Its dot product with the identity is negative, so the interpolation must flip one sign to
    // take the short way.
    const D3DXQUATERNION negated(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    D3DXQuaternionSlerp(&half, &identity, &negated, 0.5f);
    EXPECT_NEAR(half.y, 0.3826834f, kTolerance) << "the same rotation written negated";
    D3DXQuaternionSlerp(&half, &identity, &quarter, 1.0f);
    EXPECT_NEAR(half.y, quarter.y, kTolerance);
}

TEST(D3DX9Math, ProjectionPlanesAndColours)
{
    const D3DVIEWPORT9 viewport = {10, 20, 200, 100, 0.0f, 1.0f};
    const D3DXVECTOR3 centre(0, 0, 0.5f);
    D3DXVECTOR3 pixel;
    // Null matrices count as the identity. The centre lands at 10 + 200 / 2 = 110 and 20 + 100 / 2
    // = 70, and y is flipped, so (-1, 1) is the top left corner.
    D3DXVec3Project(&pixel, &centre, &viewport, nullptr, nullptr, nullptr);
    ExpectNear(pixel, {110, 70, 0.5f});
    const D3DXVECTOR3 corner(-1, 1, 0);
    D3DXVec3Project(&pixel, &corner, &viewport, nullptr, nullptr, nullptr);
    ExpectNear(pixel, {10, 20, 0});
    D3DXVECTOR3 back;
    D3DXVec3Unproject(&back, &pixel, &viewport, nullptr, nullptr, nullptr);
    ExpectNear(back, corner);

    const D3DXVECTOR3 point(0, 2, 0), normal(0, 1, 0), from(1, 5, 1), to(1, -1, 1);
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, &point, &normal);
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&plane, &from), 3.0f);
    D3DXVECTOR3 hit;
    // The line drops from y = 5 to y = -1 and meets the plane y = 2 halfway. The level line below
    // never meets it, which gives a null result.
    ASSERT_NE(D3DXPlaneIntersectLine(&hit, &plane, &from, &to), nullptr);
    ExpectNear(hit, {1, 2, 1});
    const D3DXVECTOR3 level(5, 5, 1);
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &plane, &from, &level), nullptr);

    const D3DXVECTOR3 zero(0, 0, 0);
    D3DXVECTOR3 normalised;
    D3DXVec3Normalize(&normalised, &zero);
    ExpectNear(normalised, zero);

    const D3DXCOLOR red(0xFFFF0000), blue(0x800000FF);
    D3DXCOLOR mixed;
    D3DXColorLerp(&mixed, &red, &blue, 0.5f);
    // Alpha is the mean of 255 and 128, 191.5, which rounds to 0xC0. The next check shows channels
    // outside 0 to 1 clamped.
    EXPECT_EQ(static_cast<D3DCOLOR>(mixed), 0xC0800080u);
    EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(2.0f, -1.0f, 0.5f, 1.0f)), 0xFFFF0080u);
}

} // namespace
