/*
 * Holds the title's easing curves in one table and hands them out by index. Each curve takes 0 to
 * 0 and, up to rounding, 1 to 1, so the choice of curve changes the path between the ends but not
 * the ends.
 */
#include "shell/title/TitleEase.h"

#include <cmath>
#include <set>

#include "engine/system/Log.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

double Linear(double t) { return t; }
double SineOut(double t) { return std::sin(t * kHalfPi); }
double SineIn(double t) { return 1.0 - std::cos(t * kHalfPi); }
double Root2(double t) { return std::sqrt(t); }
double Root3(double t) { return std::cbrt(t); }
double Root4(double t) { return std::sqrt(std::sqrt(t)); }
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }
double Power2(double t) { return t * t; }
double Power3(double t) { return t * t * t; }
double Power4(double t) { return t * t * t * t; }
double Power5(double t) { return t * t * t * t * t; }

} // namespace

// The position is the index itself, so reordering would change existing tracks. At progress 0.25,
// index 4 (Root2) gives 0.5 and index 8 (Power2) gives 0.0625.
const TitleEaseFunction g_TitleEaseTable[kTitleEaseCount] = {
    Linear, Linear, SineOut, SineIn, Root2, Root3, Root4, Smooth, Power2, Power3, Power4, Power5,
};

TitleEaseFunction TitleEaseAt(int index)
{
    if (index >= 0 && index < kTitleEaseCount)
        return g_TitleEaseTable[index];
    // The set outlives the call, so a bad index asked for again adds no second log line.
    static std::set<int> logged;
    if (logged.insert(index).second)
        LogPrintf("Title: track easing %d out of range, eased linearly.", index);
    return Linear;
}
