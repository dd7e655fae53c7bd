/*
 * Works out which drawn side of a sprite to show and whether to mirror it. A unit's yaw first goes
 * through SnapViewYaw, the displayed result minus the camera yaw becomes degrees in
 * ViewAngleDegrees, and ChooseDirectionalView cuts that circle into sectors. The functions share
 * no state; the caller carries the previous angle from one call to the next.
 */
#include "dungeon/unit/ViewAngle.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

float Radians(int degrees) { return static_cast<float>(degrees / kDegreesPerRadian); }

} // namespace

float SnapViewYaw(float previous, float yaw)
{
    if (!std::isfinite(yaw))
        return yaw;
    // Whole degrees; fmod first keeps any yaw inside the int range.
    double f = std::trunc(std::fmod(yaw * kDegreesPerRadian, 360.0));
    if (f < 0)
        f += 360.0;
    // A NaN previous angle fails every test and takes the second choice.
    const double p = std::trunc(previous * kDegreesPerRadian);
    const bool pNegative = p < 0;
    // Near zero the side is split at 180: yaw 350 with previous 200 gives 359, with previous 10
    // gives 1.
    if (f <= 20 || f >= 340)
        return Radians(p > 179 || pNegative ? 359 : 1);
    if (f >= 70 && f <= 110)
        return Radians(91);
    if (f >= 160 && f <= 200)
        return Radians(p < 180 ? 179 : 181);
    if (f >= 250 && f <= 290)
        return Radians(269);
    // The line through 45 and 225 degrees decides: yaw 50 after 30 gives 44, after 100 gives 46.
    if (f >= 25 && f <= 65)
        return Radians(p < 45 || p > 224 ? 44 : 46);
    if (f >= 115 && f <= 155)
        return Radians(p < 135 || p > 314 ? 134 : 136);
    if (f >= 205 && f <= 245)
        return Radians(p < 45 || p > 224 ? 226 : 224);
    if (f >= 295 && f <= 335)
        return Radians(p < 135 || p > 314 ? 316 : 314);
    return yaw;
}

double ViewAngleDegrees(float displayedYaw, float cameraYaw)
{
    const double difference = (static_cast<double>(displayedYaw) - cameraYaw) * kDegreesPerRadian;
    if (!std::isfinite(difference))
        return 0.0;
    double a = std::fmod(difference, 360.0);
    // A tiny negative remainder plus 360 can round to exactly 360, so the return folds that back
    // to 0.
    if (a < 0)
        a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

DirectionalView ChooseDirectionalView(int32_t directionCount, double angle)
{
    if (!(angle >= 0.0 && angle < 360.0))
        angle = 0.0;
    // Sectors are centred on multiples of 45: 350 gives 8.28, floored to 8, which the remainder
    // wraps to 0.
    const int sector = static_cast<int>(std::floor((angle + 22.5) / 45.0)) % 8;
    const int quadrant = static_cast<int>(std::floor(angle / 90.0)) % 4;
    const int mirrored = angle < 180.0 ? 1 : 0;
    switch (directionCount) {
    case 2:
        return {0, mirrored};
    case 4:
        return {quadrant == 1 || quadrant == 2 ? 1 : 3, mirrored};
    case 5: {
        constexpr int kByQuadrant[4] = {5, 7, 1, 3};
        return {kByQuadrant[quadrant], mirrored};
    }
    case 6: {
        constexpr int kBySector[8] = {4, 3, 2, 1, 0, 1, 2, 3};
        return {kBySector[sector], mirrored};
    }
    case 7: {
        constexpr int kBySector[8] = {4, 5, 6, 7, 0, 1, 2, 3};
        // Straight ahead and straight behind are drawn as they are.
        return {kBySector[sector], sector == 0 || sector == 4 ? 0 : mirrored};
    }
    default:
        return {0, -1};
    }
}
