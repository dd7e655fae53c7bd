/*
 * Computes the easing curves in double arithmetic, rounds them to float and lists them by easing
 * type in two tables. Most R curves apply their plain partner's formula to Fold(t); the sine and
 * cosine ones instead run twice as far through the wave. Progress is expected in 0..1: past 1 Fold
 * turns negative, and Roots would give NaN.
 */
#include "render/Easing.h"

#include <algorithm>
#include <cmath>

#include "render/ParticleCurves.h"

namespace {

// The single-precision pi and pi/2, used in double arithmetic.
constexpr double kPi = 3.1415927410125732;
constexpr double kHalfPi = 1.5707963705062866;

// The fold of the "R" curves: 0 at both ends, 1 at t = 0.5.
double Fold(double t)
{
    // t = 0.25 and t = 0.75 both give 0.5. The fold is rounded to float before a root or power is
    // taken of it.
    return static_cast<float>(2.0 * std::min(t, 1.0 - t));
}

double Roots(double t, int count)
{
    // Each pass halves the exponent, so count 3 is the eighth root: 0.00390625 goes to 0.0625,
    // 0.25 and 0.5.
    for (int i = 0; i < count; ++i)
        t = std::sqrt(t);
    return t;
}

float Single(double value)
{
    return static_cast<float>(value);
}

} // namespace

double Eased(EaseFunc ease, double t) { return ease != nullptr ? ease(t) : t; }

float LinearEase(double t) { return Single(t); }
float SinEase(double t) { return Single(std::sin(t * kHalfPi)); }
// Half a cosine wave, rising from -1 to 1 and moved into 0..1; t = 0.25 gives about 0.146.
float CosEase(double t) { return Single((std::cos((1.0 - t) * kPi) + 1.0) * 0.5); }
float SqrtEase(double t) { return Single(Roots(t, 1)); }
float Sqrt2Ease(double t) { return Single(Roots(t, 2)); }
float Sqrt3Ease(double t) { return Single(Roots(t, 3)); }
float Sqrt4Ease(double t) { return Single(Roots(t, 4)); }
float PowEase(double t) { return Single(std::pow(1.0, t)); }
float Pow2Ease(double t) { return Single(t * t); }
float Pow3Ease(double t) { return Single(t * t * t); }
float Pow4Ease(double t) { return Single((t * t) * (t * t)); }

float RLinearEase(double t) { return Single(Fold(t)); }
float RSinEase(double t) { return Single(std::sin(t * kPi)); }
float RCosEase(double t) { return Single((std::cos((2.0 * t - 1.0) * kPi) + 1.0) * 0.5); }
float RSqrtEase(double t) { return Single(Roots(Fold(t), 1)); }
float RSqrt2Ease(double t) { return Single(Roots(Fold(t), 2)); }
float RSqrt3Ease(double t) { return Single(Roots(Fold(t), 3)); }
float RSqrt4Ease(double t) { return Single(Roots(Fold(t), 4)); }
float RPowEase(double t) { return Single(std::pow(1.0, Fold(t))); }
float RPow2Ease(double t)
{
    const double m = Fold(t);
    return Single(m * m);
}
float RPow3Ease(double t)
{
    const double m = Fold(t);
    return Single(m * m * m);
}
float RPow4Ease(double t)
{
    const double m = Fold(t);
    return Single((m * m) * (m * m));
}

// One shared list keeps entries 1 to 22 the same in both tables. Position is the easing type, so a
// curve inserted midway would renumber those after it.
#define TAMARO_EASE_CURVES_1_TO_22                                                                                 \
    LinearEase, SinEase, CosEase, SqrtEase, Sqrt2Ease, Sqrt3Ease, Sqrt4Ease, PowEase, Pow2Ease, Pow3Ease, Pow4Ease,  \
        RLinearEase, RSinEase, RCosEase, RSqrtEase, RSqrt2Ease, RSqrt3Ease, RSqrt4Ease, RPowEase, RPow2Ease,         \
        RPow3Ease, RPow4Ease

const EaseFunc g_EaseTable[kEaseTypeCount] = {nullptr, TAMARO_EASE_CURVES_1_TO_22};
const EaseFunc g_ShellEaseTable[kEaseTypeCount] = {OneEase, TAMARO_EASE_CURVES_1_TO_22};

#undef TAMARO_EASE_CURVES_1_TO_22
