/*
 * Checks the render geometry helpers against small cases worked out by hand. Besides the ordinary
 * answers it covers degenerate input: parallel or opposite directions, a segment that stops short
 * of a plane, a box that lies behind the ray. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/Geometry.h"

namespace {

constexpr float kPi = 3.1415927f;

struct RotationCase {
    const char* name;
    D3DXVECTOR3 from, to, axis;
    float angle;
};

TEST(GeometryTest, RotationBetweenDirections)
{
    const float s = std::sqrt(0.5f);
    // Equal and opposite directions have a zero cross product, so the axis expected there is a
    // fallback: y cross (1,0,0) gives (0,0,-1), and for a direction along y, z cross (0,1,0) gives
    // (-1,0,0).
    const RotationCase cases[] = {
        {"perpendicular", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPi / 2},
        {"same", {1, 0, 0}, {1, 0, 0}, {0, 0, -1}, 0.0f},
        {"opposite", {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, kPi},
        {"opposite along y uses the z fallback", {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, kPi},
        {"perpendicular diagonals", {s, s, 0}, {-s, s, 0}, {0, 0, 1}, kPi / 2},
    };
    for (const RotationCase& test : cases) {
        D3DXVECTOR3 axis;
        // No case expects -1, so an angle left unwritten fails.
        float angle = -1.0f;
        RotationBetween(&axis, &angle, &test.from, &test.to);
        EXPECT_FALSE(std::isnan(angle)) << test.name;
        EXPECT_NEAR(angle, test.angle, 1e-3) << test.name;
        EXPECT_NEAR(axis.x, test.axis.x, 1e-6) << test.name;
        EXPECT_NEAR(axis.y, test.axis.y, 1e-6) << test.name;
        EXPECT_NEAR(axis.z, test.axis.z, 1e-6) << test.name;
    }
}

TEST(GeometryTest, NearlyEqualUsesTheLargerTolerance)
{
    struct Case {
        double a, b, tolerance;
        bool equal;
    };
    // The slack is the larger of the tolerance itself and the tolerance scaled by the values: 100
    // and 100.5 may differ by about 1, while 0 and 0.02 get only 0.01.
    const Case cases[] = {{100, 100.5, 0.01, true}, {0, 0.005, 0.01, true}, {0, 0.02, 0.01, false},
                          {100, 101.5, 0.01, false}, {-5, -5, 0, true}};
    for (const Case& test : cases)
        EXPECT_EQ(NearlyEqual(test.a, test.b, test.tolerance), test.equal) << test.a << " " << test.b;
}

TEST(GeometryTest, SegmentCrossesPlane)
{
    // The fourth number is the distance along the normal; D3DX's own plane functions would read
    // the same plane as y = -2.
    const D3DXPLANE plane(0, 1, 0, 2); // y = 2
    D3DXVECTOR3 point;
    const D3DXVECTOR3 below(1, 0, 1), above(1, 4, 1), beside(5, 2, 1), along(1, 2, 1);
    EXPECT_TRUE(IntersectSegmentPlane(&above, &below, &point, &plane));
    EXPECT_EQ(point, D3DXVECTOR3(1, 2, 1));
    EXPECT_FALSE(IntersectSegmentPlane(&beside, &along, &point, &plane)) << "parallel";
    const D3DXVECTOR3 short1(1, 1, 1);
    EXPECT_FALSE(IntersectSegmentPlane(&short1, &below, &point, &plane)) << "ends before the plane";
}

TEST(GeometryTest, RayLeavesTheBox)
{
    const D3DXVECTOR3 minimum(0, 0, 0), maximum(1, 1, 1);
    struct Case {
        D3DXVECTOR3 origin, direction;
        bool hit;
        D3DXVECTOR3 exit;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, true, {1, 0.5f, 0.5f}},
        {{-1, 0.5f, 0.5f}, {1, 0, 0}, true, {1, 0.5f, 0.5f}},
        {{-1, 2, 0.5f}, {1, 0, 0}, false, {}},
        {{2, 0.5f, 0.5f}, {1, 0, 0}, false, {}},
    };
    for (const Case& test : cases) {
        D3DXVECTOR3 exit;
        EXPECT_EQ(RayBoxExit(&minimum, &test.direction, &exit, &test.origin, &maximum), test.hit);
        if (test.hit) {
            EXPECT_EQ(exit, test.exit);
        }
    }
}

TEST(GeometryTest, PerpendicularUnitFallsBackForParallelVectors)
{
    // Taking the part along y out of (1,1,0) leaves (1,0,0), but (0,3,0) leaves nothing to
    // normalise, so the z axis is expected.
    const D3DXVECTOR3 axis(0, 1, 0), parallel(0, 3, 0), slanted(1, 1, 0);
    D3DXVECTOR3 out;
    PerpendicularUnit(&out, &axis, &slanted);
    EXPECT_EQ(out, D3DXVECTOR3(1, 0, 0));
    PerpendicularUnit(&out, &axis, &parallel);
    EXPECT_EQ(out, D3DXVECTOR3(0, 0, 1));
}

} // namespace
