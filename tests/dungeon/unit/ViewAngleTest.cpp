/*
 * Checks the angle arithmetic that decides which side of a sprite is shown. ViewAngleDegrees gives
 * the unit's yaw relative to the camera, SnapViewYaw moves angles near an axis or diagonal one
 * degree off it, and ChooseDirectionalView turns the angle into a clip digit and a mirror flag.
 * The functions are pure, so the tests are plain tables of degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "dungeon/unit/ViewAngle.h"

namespace {

float Rad(double degrees) { return static_cast<float>(degrees * std::numbers::pi / 180.0); }

TEST(SnapViewYaw, KeepsSpritesOffAxesOnThePreviousSide)
{
    // Each multiple of 45 degrees has a band of 20 degrees to either side, and a yaw inside it
    // lands one degree from the centre. The previous angle picks the side: at 45, previous 10
    // gives 44 and previous 100 gives 46. Results lie in one turn, so -20 and 375 both give 1.
    struct Case {
        double previous, yaw, shown;
    } cases[] = {
        {0, 0, 1},        {200, 0, 359},    {-5, 10, 359},   {179, 345, 1},   {0, 360 + 15, 1},
        {0, -20, 1},      {0, 90, 91},      {300, 110, 91},  {100, 180, 179}, {180, 170, 181},
        {0, 270, 269},    {10, 45, 44},     {100, 45, 46},   {230, 65, 44},   {200, 135, 136},
        {320, 135, 134},  {10, 225, 226},   {100, 225, 224}, {200, 315, 314}, {100, 315, 316},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SnapViewYaw(Rad(c.previous), Rad(c.yaw)), Rad(c.shown), 1e-6)
            << "previous " << c.previous << ", yaw " << c.yaw;
    EXPECT_FLOAT_EQ(SnapViewYaw(0, Rad(1)), 0.017453292f);
    EXPECT_FLOAT_EQ(SnapViewYaw(Rad(190), Rad(10)), 6.2657318f);
}

TEST(SnapViewYaw, AnglesBetweenTheBandsAndOddInputPassThrough)
{
    // These angles lie in the 5-degree gaps between bands; 22.5, for example, is between 20 and
    // 25.
    for (double degrees : {22.5, 67.5, 112.5, 157.5, 202.5, 247.5, 292.5, 337.5})
        EXPECT_FLOAT_EQ(SnapViewYaw(0, Rad(degrees)), Rad(degrees)) << degrees;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(SnapViewYaw(0, nan)));
    EXPECT_FLOAT_EQ(SnapViewYaw(nan, Rad(45)), Rad(46)) << "a NaN previous angle takes the second choice";
    // Not-a-number never equals itself, so this comparison fails if a huge yaw produces one.
    EXPECT_FLOAT_EQ(SnapViewYaw(0, 1e30f), SnapViewYaw(0, 1e30f)) << "huge yaws stay defined";
}

TEST(DirectionalView, DigitAndMirrorBySidesDrawn)
{
    // A mirrored clip serves two sides: with six sides, 45 and 315 both use digit 3 and differ
    // only in the mirror. Side counts without a directional layout, such as 1 and 8, give digit 0
    // and mirror -1.
    struct Case {
        int sides;
        double angle;
        int digit, mirror;
    } cases[] = {
        {2, 10, 0, 1},    {2, 200, 0, 0},
        {4, 45, 3, 1},    {4, 100, 1, 1},   {4, 200, 1, 0},  {4, 300, 3, 0},
        {5, 10, 5, 1},    {5, 100, 7, 1},   {5, 190, 1, 0},  {5, 280, 3, 0},
        {6, 10, 4, 1},    {6, 45, 3, 1},    {6, 90, 2, 1},   {6, 135, 1, 1},  {6, 180, 0, 0},
        {6, 225, 1, 0},   {6, 270, 2, 0},   {6, 315, 3, 0},  {6, 350, 4, 0},
        {7, 10, 4, 0},    {7, 45, 5, 1},    {7, 90, 6, 1},   {7, 135, 7, 1},  {7, 170, 0, 0},
        {7, 190, 0, 0},   {7, 225, 1, 0},   {7, 270, 2, 0},  {7, 315, 3, 0},  {7, 350, 4, 0},
        {1, 90, 0, -1},   {8, 90, 0, -1},
    };
    for (const Case& c : cases) {
        const DirectionalView view = ChooseDirectionalView(c.sides, c.angle);
        EXPECT_EQ(view.digit, c.digit) << c.sides << " sides at " << c.angle;
        EXPECT_EQ(view.mirror, c.mirror) << c.sides << " sides at " << c.angle;
    }
}

TEST(DirectionalView, AngleBetweenYawAndCamera)
{
    // 10 - 30 = -20 wraps to 340, and 810 wraps to 90. An infinite yaw counts as 0.
    EXPECT_NEAR(ViewAngleDegrees(Rad(10), Rad(30)), 340.0, 1e-4);
    EXPECT_NEAR(ViewAngleDegrees(Rad(30), Rad(10)), 20.0, 1e-4);
    EXPECT_NEAR(ViewAngleDegrees(Rad(720 + 90), 0), 90.0, 1e-3);
    EXPECT_EQ(ViewAngleDegrees(std::numeric_limits<float>::infinity(), 0), 0.0);
    EXPECT_EQ(ChooseDirectionalView(6, std::numeric_limits<double>::quiet_NaN()).digit, 4);
}

} // namespace
