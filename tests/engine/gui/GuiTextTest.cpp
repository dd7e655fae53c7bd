/*
 * Checks the text helpers behind the GUI's drawing (removing colour codes, splitting balloon
 * lines, measuring with GDI) and the parser of the frame metrics. The helpers are called directly,
 * without a window or a device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/GuiFrame.h"
#include "engine/gui/GuiText.h"
#include "engine/files/LittleEndian.h"

namespace {

TEST(GuiText, ColourCodesAreLeftOutOfMeasurements)
{
    struct Case {
        std::string text;
        std::string kept;
    };
    // An unclosed code swallows the rest of the text, while a stray "]" and a lead byte cut off at
    // the end are kept. Literals are split before "b" because a hex escape would take that letter
    // as another digit.
    const Case cases[] = {
        {"plain", "plain"},
        {"[ff0000]red[] and [00ff00]green", "red and green"},
        {"unclosed [ff00", "unclosed "},
        {"]stray", "]stray"},
        // "ー" (0x81 0x5B) and "‐" (0x81 0x5D) end in bytes that look like
        // brackets: as trail bytes they neither open nor close a run.
        {"ソ[ff]ポ", "ソポ"},
        {"a\x81\x5b" "b", "a\x81\x5b" "b"},
        {"[x\x81\x5d]y", "y"},
        {"cut\x83", "cut\x83"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripColorCodes(c.text), c.kept) << c.text;
}

TEST(GuiText, BalloonLinesSplitAtSlashesAndNewlines)
{
    EXPECT_EQ(SplitBalloonLines("one/two"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(SplitBalloonLines("a\nb/c"), (std::vector<std::string>{"a", "b", "c"}));
    // Empty text still makes one empty line, not an empty list.
    EXPECT_EQ(SplitBalloonLines(""), std::vector<std::string>{""});
    EXPECT_EQ(SplitBalloonLines("[ff0000]赤/です"), (std::vector<std::string>{"[ff0000]赤", "です"}));
}

TEST(GuiText, MeasuresColourFreeTextInTheGivenFont)
{
    LOGFONTA font{};
    font.lfHeight = 20;
    font.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
    SIZE one{}, two{};
    ASSERT_TRUE(MeasureGuiText(font, "漢字", &one));
    ASSERT_TRUE(MeasureGuiText(font, "漢字漢字", &two));
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(two.cx, 2 * one.cx) << "a fixed-pitch face";
    EXPECT_GE(one.cy, 20);
}

TEST(GuiFrameMetricsFile, OnlyExactly48BytesAreRead)
{
    // The values 1 to 12 tell the fields apart by position. The 49th byte keeps the oversized case
    // inside the buffer.
    uint8_t bytes[49];
    for (int i = 0; i < 12; ++i)
        StoreLE32(bytes + 4 * i, static_cast<uint32_t>(i + 1));
    bytes[48] = 0;
    // The last value is made negative to show that fields are read as signed.
    StoreLE32(bytes + 44, static_cast<uint32_t>(-3));

    GuiFrameMetrics metrics{};
    ASSERT_TRUE(ParseGuiFrameMetrics(bytes, 48, &metrics));
    EXPECT_EQ(metrics.sideWidth, 1);
    EXPECT_EQ(metrics.topHeight, 2);
    EXPECT_EQ(metrics.insetBottom, 6);
    EXPECT_EQ(metrics.downArrowY, -3);
    // The metrics still hold the parsed values here, so the zeros show that a failed parse clears
    // its output.
    for (size_t size : {0u, 47u, 49u}) {
        EXPECT_FALSE(ParseGuiFrameMetrics(bytes, size, &metrics)) << size;
        EXPECT_EQ(metrics.sideWidth, 0) << size;
        EXPECT_EQ(metrics.downArrowY, 0) << size;
    }
}

} // namespace
