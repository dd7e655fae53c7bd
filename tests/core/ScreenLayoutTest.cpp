/*
 * Checks how the 800 x 600 logical screen is fitted into a window: one scale for both directions,
 * the picture centred, and the font sized to match.
 */
#include <gtest/gtest.h>

#include "core/ScreenLayout.h"

namespace {

TEST(ScreenLayout, LogicalScreenIsScaledAndCentred)
{
    // For 1280 x 720 the smaller of 1.6 and 1.2 wins: 960 wide, 160 left over on each side. Font
    // sizes are cut, not rounded: 20 * 1.28 = 25.6 gives 25.
    const struct {
        int width, height;
        double scale;
        RECT rect;
        int fontSize;
    } cases[] = {
        {800, 600, 1.0, {0, 0, 800, 600}, 20},
        {1024, 768, 1.28, {0, 0, 1024, 768}, 25},
        {1280, 720, 1.2, {160, 0, 1120, 720}, 24},
        {800, 800, 1.0, {0, 100, 800, 700}, 20},
    };
    for (const auto& c : cases) {
        const ScreenLayout layout = ComputeScreenLayout(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale);
        EXPECT_EQ(layout.rect.left, c.rect.left);
        EXPECT_EQ(layout.rect.top, c.rect.top);
        EXPECT_EQ(layout.rect.right, c.rect.right);
        EXPECT_EQ(layout.rect.bottom, c.rect.bottom);
        EXPECT_EQ(layout.baseFontSize, c.fontSize);
    }
}

} // namespace
