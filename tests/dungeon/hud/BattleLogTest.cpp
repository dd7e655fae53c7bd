/*
 * Checks the battle log through a recording sink, so that rows, colours and fades can be compared
 * as numbers instead of pixels. A test adds lines with AddBattleLog, moves time on with Update,
 * then draws into a fresh sink and reads back its texts and bands. The tests of which lines are
 * shown call Update between adding and drawing. Expected heights rest on the 800 x 600 layout that
 * LayoutScope puts in place.
 */
#include "dungeon/hud/BattleLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gfx/D3DFont.h"
#include "engine/gfx/Gdiplus.h"
#include "tests/dungeon/hud/RecordingOverlaySink.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

constexpr double kStep = 0.125; // exact in binary
constexpr double kRow = 21.6;
// Five rows end at the layout's lower edge: 600 - 5 * 21.6 = 492.
constexpr double kPanelTop = 600 - 5 * kRow;

// Advances the log by whole steps of kStep over `seconds`.
void Advance(BattleLog& log, double seconds)
{
    // Rounds to the nearest whole step, so 4.875 s is 39 updates. Because the step adds up without
    // error, a 5 s timer reaches exactly zero on update 40, and the tests can tell on which step a
    // line begins to leave.
    for (int i = 0; i < std::lround(seconds / kStep); ++i)
        log.Update(kStep);
}

std::vector<std::string> WhiteTexts(const RecordingOverlaySink& sink)
{
    std::vector<std::string> out;
    for (const auto& text : sink.texts) {
        // Alpha is masked off so that a fading line still counts, while the black shadow drawn
        // before each text is left out. The result keeps the drawing order, top row first.
        if ((text.color & 0xFFFFFF) == 0xFFFFFF)
            out.push_back(text.text);
    }
    return out;
}

class BattleLogTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ASSERT_TRUE(InitGdiplus());
        ASSERT_TRUE(log.CreateFont());
    }
    void TearDown() override
    {
        // The font goes before the fixture and GDI+ are taken down. The pointer is cleared because
        // the log itself lives on until the test object is destroyed, and the check covers a SetUp
        // that stopped before the font was made.
        if (log.font != nullptr)
            log.font->Release();
        log.font = nullptr;
        D3DApplicationFixture::TearDown();
        ShutdownGdiplus();
    }

    RecordingOverlaySink Draw()
    {
        // A new sink for each call, so nothing from an earlier draw is counted again.
        RecordingOverlaySink sink;
        log.Draw(sink);
        return sink;
    }

    LayoutScope layout;
    BattleLog log;
};

TEST_F(BattleLogTest, OneLineStaysFiveSecondsThenSlidesOutAsThePanelFades)
{
    AddBattleLog(&log, "%s %d", "hit", 12);
    Advance(log, 4.875);
    RecordingOverlaySink sink = Draw();
    ASSERT_EQ(sink.texts.size(), 2u) << "shadow and text";
    EXPECT_EQ(sink.texts[0].text, "hit 12");
    EXPECT_EQ(sink.texts[0].color, 0xFF000000u);
    EXPECT_EQ(sink.texts[0].x, 2);
    EXPECT_EQ(sink.texts[0].y, sink.texts[1].y + 2);
    EXPECT_EQ(sink.texts[1].color, 0xFFFFFFFFu);
    EXPECT_EQ(sink.texts[1].y, std::lround(kPanelTop));
    ASSERT_EQ(sink.bands.size(), 1u) << "nothing has slid up yet";
    EXPECT_FLOAT_EQ(sink.bands[0].top, static_cast<float>(kPanelTop));
    EXPECT_FLOAT_EQ(sink.bands[0].bottom, 600.0f);
    EXPECT_EQ(sink.bands[0].topColor, 0x80000000u) << "darkest at the text";
    EXPECT_EQ(sink.bands[0].bottomColor, 0u) << "clear at the far edge";

    Advance(log, 1.0); // the timer ran out at 5 s; this step is the eighth of leaving: halfway
    sink = Draw();
    ASSERT_EQ(sink.texts.size(), 2u);
    // Half a row is 10.8, which puts the text at 481.2, rounded to 481. Its alpha is down to 0.75
    // (191 of 255) while the panel is already at half, 0x40 of 0x80.
    EXPECT_EQ(sink.texts[1].y, std::lround(kPanelTop - 0.5 * kRow));
    EXPECT_EQ(sink.texts[1].color >> 24, static_cast<D3DCOLOR>(std::lround(0.75 * 255)));
    EXPECT_EQ(sink.texts[0].color >> 24, sink.texts[1].color >> 24);
    ASSERT_EQ(sink.bands.size(), 2u);
    EXPECT_EQ(sink.bands[0].topColor, 0x40000000u) << "the panel fades with its last line";
    // The second band covers the strip the line has slid into, 481.2 to 492. Its shading is the
    // mirror of the first, so both are equally dark where they meet at the panel top.
    EXPECT_FLOAT_EQ(sink.bands[1].top, static_cast<float>(kPanelTop - 0.5 * kRow));
    EXPECT_FLOAT_EQ(sink.bands[1].bottom, static_cast<float>(kPanelTop));
    EXPECT_EQ(sink.bands[1].topColor, 0u);
    EXPECT_EQ(sink.bands[1].bottomColor, 0x40000000u);

    Advance(log, 1.0); // two seconds of leaving: gone
    sink = Draw();
    EXPECT_TRUE(sink.texts.empty());
    EXPECT_TRUE(sink.bands.empty());
    EXPECT_EQ(log.first, 1u);
    EXPECT_EQ(log.scroll, 0.0);
}

TEST_F(BattleLogTest, SevenLinesInOneFrameShowTheLastFive)
{
    for (int i = 1; i <= 7; ++i)
        AddBattleLog(&log, "line %d", i);
    log.Update(1.0 / 60.0);
    const RecordingOverlaySink sink = Draw();
    EXPECT_EQ(WhiteTexts(sink), (std::vector<std::string>{"line 3", "line 4", "line 5", "line 6", "line 7"}));
    for (size_t r = 0; r < 5; ++r)
        EXPECT_EQ(sink.texts[2 * r + 1].y, std::lround(kPanelTop + r * kRow)) << "row " << r;
}

TEST_F(BattleLogTest, AYoungerLineWaitsForTheOldestToLeave)
{
    AddBattleLog(&log, "old");
    Advance(log, 1.0);
    AddBattleLog(&log, "young");
    // "old" begins to leave on the step at 5 s and is gone on the one at 6.875 s, so at 6.5 s both
    // lines are still drawn.
    Advance(log, 5.5); // 6.5 s: "old" leaving, "young" has waited its 5 s
    EXPECT_EQ(WhiteTexts(Draw()), (std::vector<std::string>{"old", "young"}));
    Advance(log, 1.0); // 7.5 s: "young" leaves only now
    RecordingOverlaySink sink = Draw();
    EXPECT_EQ(WhiteTexts(sink), (std::vector<std::string>{"young"}));
    EXPECT_GT(sink.texts[1].color >> 24, 200u) << "just begun to leave";
    Advance(log, 1.0); // 8.5 s: still leaving, though its own 5 s ended at 6 s
    EXPECT_EQ(WhiteTexts(Draw()), (std::vector<std::string>{"young"}));
    Advance(log, 0.5);
    EXPECT_TRUE(Draw().texts.empty());
}

TEST_F(BattleLogTest, TheNewestLinesAreKeptAndTheShownOnesStayInPlace)
{
    for (int i = 1; i <= 10000; ++i) {
        AddBattleLog(&log, "line %d", i);
        // One update with three lines held, so the rest arrive in a log that has already chosen
        // what it shows.
        if (i == 3)
            log.Update(0.0);
    }
    EXPECT_EQ(log.lines.size(), BattleLog::kMaxLines);
    EXPECT_EQ(log.timers.size(), BattleLog::kMaxLines);
    EXPECT_EQ(log.lines.front(), "line 8001");
    EXPECT_EQ(log.lines.back(), "line 10000");
    log.Update(1.0 / 60.0);
    EXPECT_EQ(log.first, BattleLog::kMaxLines - 5);
    EXPECT_EQ(WhiteTexts(Draw()).front(), "line 9996");

    // The shown lines keep their place as older ones are dropped.
    AddBattleLog(&log, "line %d", 10001);
    EXPECT_EQ(log.lines[log.first], "line 9996");
}

TEST_F(BattleLogTest, LinesAreCutAtTheFormatterLimit)
{
    const std::string longText(3000, 'a');
    AddBattleLog(&log, "%s", longText.c_str());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].size(), 1023u) << "1,024 bytes with the terminator";
    AddBattleLog(nullptr, "%d", 1); // no log: nothing happens
}

TEST(BattleLogWithoutFontTest, TakesLinesButDrawsNothing)
{
    LayoutScope layout;
    BattleLog log;
    // A plain TEST without the Direct3D fixture, so the font cannot be made; adding a line must
    // still store it.
    EXPECT_FALSE(log.CreateFont()) << "no device";
    AddBattleLog(&log, "kept");
    RecordingOverlaySink sink;
    log.Draw(sink);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(sink.texts.empty());
    EXPECT_TRUE(sink.bands.empty());
}

} // namespace
