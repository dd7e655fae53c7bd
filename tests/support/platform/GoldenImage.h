// Pixel tests: a drawn picture compared with its reference PNG in
// tests/golden. Each channel may differ by the tolerance (rounding differs
// between GL drivers); on a mismatch the actual picture is written to
// golden-actual/NAME.png in $TAMARO_GOLDEN_OUT, which the tests' environment
// sets to the build folder (tests/ in it); without the variable, to that same
// build folder, never the current directory. With TAMARO_UPDATE_GOLDEN=1 the
// reference is (re)written instead, deliberately.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/os/PngFile.h"

constexpr int kGoldenTolerance = 2;

::testing::AssertionResult MatchesGolden(const platform::RgbaImage& actual, const std::string& name,
                                         int tolerance = kGoldenTolerance);
