/*
 * Fixed-curve helpers without state: fabs folds a sine upwards, so every half wave becomes a hump
 * between 0 and 1. RSin2Ease peaks at t = 0.25, where the sine's argument is pi/2.
 */
#include "render/ParticleCurves.h"

#include <cmath>

namespace {

// Whole turns in single precision, applied in double arithmetic.
constexpr double kTwoPi = 6.2831855;
constexpr double kThreePi = 9.424778;
constexpr double kFourPi = 12.566371;

} // namespace

float OneEase(double) { return 1.0f; }
float RSin2Ease(double t) { return static_cast<float>(std::fabs(std::sin(t * kTwoPi))); }
float RSin3Ease(double t) { return static_cast<float>(std::fabs(std::sin(t * kThreePi))); }
float RSin4Ease(double t) { return static_cast<float>(std::fabs(std::sin(t * kFourPi))); }

float FlickerEase(double t) { return static_cast<float>(std::fabs(std::sin(31.415928 * t))); }
