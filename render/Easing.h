// The easing curves every timed change maps its progress through, chosen by
// the easing type (the scripts' T_NONE .. T_RPOW4), and the two tables that
// index them by type.
#pragma once

#include <cstdint>

// Progress in, eased progress out, rounded to single precision.
using EaseFunc = float (*)(double t);

constexpr int32_t kEaseTypeCount = 23;

// The progress through the curve; without a curve (a track or gradient set
// up without one) the progress itself, rather than a crash.
double Eased(EaseFunc ease, double t);

float LinearEase(double t);
float SinEase(double t);
float CosEase(double t);
float SqrtEase(double t);
float Sqrt2Ease(double t);
float Sqrt3Ease(double t);
float Sqrt4Ease(double t);
// Base 1 raised to t: 1 everywhere, so a change eased with it jumps to its
// end at once (the scripts' T_POW has always behaved so).
float PowEase(double t);
float Pow2Ease(double t);
float Pow3Ease(double t);
float Pow4Ease(double t);

// The "R" curves go out and back: 0 at both ends, 1 at t = 0.5.
float RLinearEase(double t);
float RSinEase(double t);
float RCosEase(double t);
float RSqrtEase(double t);
float RSqrt2Ease(double t);
float RSqrt3Ease(double t);
float RSqrt4Ease(double t);
float RPowEase(double t); // 1 everywhere, like PowEase
float RPow2Ease(double t);
float RPow3Ease(double t);
float RPow4Ease(double t);

// Indexed by easing type. The field and unit tweens read g_EaseTable, whose
// entry 0 is null (no curve); the shell reads g_ShellEaseTable, whose entry
// 0 is OneEase. Entries 1 to 22 are the same in both.
extern const EaseFunc g_EaseTable[kEaseTypeCount];
extern const EaseFunc g_ShellEaseTable[kEaseTypeCount];
