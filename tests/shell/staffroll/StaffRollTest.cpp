/*
 * Checks the staff roll from the bytes of its records to the mode change at its end. The layout
 * tests build records in memory, lay them out in a CStaffRoll and step that roll's clock by hand,
 * so the expected times are exact and no data file is read. The last two tests use the begin,
 * update and draw functions instead, which work on globals for the current rolls, the fade, the
 * saved mode and the skip flag, and on a registry value. The fixture resets the modes and the skip
 * state around each test, because a leftover would change how the next roll behaves.
 */
#include "shell/staffroll/StaffRoll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/LittleEndian.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Registry.h"
#include "platform/win32/Keyboard.h"
#include "core/GameMode.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/DataFolders.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"

namespace {

// Builds one 265-byte record: the code at byte 0 and the number at byte 4, both little-endian, the
// alignment letter at 8 and the text from 9, with zeros after it. The text must fit in the
// remaining 256 bytes, as a longer one would make the string grow and shift the records joined
// after it.
std::string Record(int32_t code, int32_t number, char align = 'C', const std::string& text = "")
{
    std::string record(kStaffRollRecordSize, '\0');
    StoreLE32(&record[0], static_cast<uint32_t>(code));
    StoreLE32(&record[4], static_cast<uint32_t>(number));
    record[8] = align;
    record.replace(9, text.size(), text);
    return record;
}

// A refused size is reported with EXPECT, so the calling test carries on with whatever the parser
// left in the vector.
std::vector<StaffRollRecord> Records(const std::string& bytes)
{
    std::vector<StaffRollRecord> records;
    EXPECT_TRUE(ParseStaffRollRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &records));
    return records;
}

class StaffRollTest : public testing::Test {
protected:
    void SetUp() override
    {
        // At scale 1 a space record's number is its height in pixels, which keeps the sums in the
        // tests simple.
        g_ScreenScale = 1.0;
        g_ScreenRect = {0, 0, 800, 600};
        g_ScreenHeight = 600;
        g_GameMode = MODE_TITLE;
        // With no stored value the next roll counts as the first one, which cannot be skipped.
        RegRemoveValue("main", "StaffSkip");
    }
    void TearDown() override
    {
        // Set before EndStaffRoll: with no mode saved, ending a roll does not switch modes, so
        // g_GameMode is put back by hand afterwards.
        g_StaffRollSavedMode = MODE_NONE;
        EndStaffRoll();
        g_GameMode = MODE_NONE;
        g_StaffSkip = 0;
        RegRemoveValue("main", "StaffSkip");
        ResetSettingsToDefaults();
    }

    // A roll with fonts of fixed line heights, laid out from the records.
    std::unique_ptr<CStaffRoll> Roll(const std::string& bytes, double lineHeight = 20.0)
    {
        // The heights go in before Layout, which adds them up with the spaces to get the length of
        // the strip.
        auto roll = std::make_unique<CStaffRoll>();
        for (double& height : roll->lineHeights)
            height = lineHeight;
        roll->Layout(Records(bytes));
        return roll;
    }

    LogCapture log;
    // Declared before scripts, which is constructed from it; members are built in declaration
    // order.
    CallLog calls;
    FakeScriptServices scripts{calls};
};

TEST_F(StaffRollTest, FilesAreWholeRecords)
{
    std::vector<StaffRollRecord> records;
    const std::string two = Record(10, 0, 'C', "監督") + Record(101, 0);
    // Two records of 265 bytes make 530. One byte less is no whole number of records and is
    // refused, and so is an empty file.
    ASSERT_TRUE(ParseStaffRollRecords(reinterpret_cast<const uint8_t*>(two.data()), 530, &records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "監督");
    EXPECT_EQ(records[1].code, 101);
    EXPECT_FALSE(ParseStaffRollRecords(reinterpret_cast<const uint8_t*>(two.data()), 529, &records));
    EXPECT_TRUE(log.Contains("SSRData load error(size:529 265)"));
    EXPECT_FALSE(ParseStaffRollRecords(nullptr, 0, &records));
}

TEST_F(StaffRollTest, LinesPassTheScreenInStepWithTheDuration)
{
    // 1000 ms until the scrolling starts, 2400 ms for a strip of 1200 pixels.
    auto roll = Roll(Record(0, 1000) + Record(1, 2400) + Record(10, 0, 'C', "a") + Record(100, 1180) +
                     Record(101, 0));
    // The line's 20 pixels and the space of 1180 make the strip of 1200. The end is 1000 + 2400 =
    // 3400 ms, for the line as well as for the roll.
    ASSERT_EQ(roll->pendingLines.size(), 1u);
    const StaffLine& line = roll->pendingLines.front();
    EXPECT_DOUBLE_EQ(line.start, 1000.0);
    EXPECT_DOUBLE_EQ(line.end, 3400.0);
    EXPECT_DOUBLE_EQ(roll->endTime, 3400.0);

    // Advance takes seconds while the roll counts in milliseconds, so this stands exactly at the
    // line's start and Draw moves it from the pending to the shown lines.
    roll->clock.Advance(1.0, false, 0);
    roll->Draw();
    EXPECT_EQ(roll->shownLines.size(), 1u);
    roll->clock.Advance(2.4, false, 0);
    EXPECT_TRUE(roll->Draw());
    EXPECT_TRUE(roll->shownLines.empty());
    roll->clock.Advance(5.0, false, 0);
    EXPECT_DOUBLE_EQ(roll->RollTime(), 3400.0) << "held at the end time";
}

TEST_F(StaffRollTest, ScaleAndMarginsAndLateStarts)
{
    g_ScreenScale = 1.5;
    g_ScreenHeight = 900;
    auto roll = Roll(Record(100, 100) + Record(101, 0));
    EXPECT_DOUBLE_EQ(roll->endTime, 0.0);

    g_ScreenScale = 1.0;
    auto late = std::make_unique<CStaffRoll>();
    late->startMusicTime = 500;
    for (double& height : late->lineHeights)
        height = 10.0;
    // The music is already 500 ms in. The start of 200 - 500 would be negative and is held at 0,
    // while the end becomes 200 + 1000 - 500 = 700.
    late->Layout(Records(Record(0, 200) + Record(1, 1000) + Record(10, 0, 'C', "x") + Record(101, 10)));
    EXPECT_DOUBLE_EQ(late->pendingLines.front().start, 0.0) << "a late roll starts at once";
    EXPECT_DOUBLE_EQ(late->endTime, 700.0) << "and loses the part it missed";
}

TEST_F(StaffRollTest, AClosingSpaceThatMissesTheTotalLeavesNoEndTime)
{
    // The line and the first closing space reach 20 + 10 = 30. Five more pixels bring the second
    // closing space to 35, which gives the mismatch in the log, but the end time from the first
    // one stays.
    auto roll = Roll(Record(1, 1000) + Record(10, 0, 'L', "a") + Record(101, 10) + Record(100, 5) + Record(101, 0) +
                     Record(77, 0));
    EXPECT_TRUE(log.Contains("font time error(35 - 30)"));
    EXPECT_TRUE(log.Contains("EndingData Error!"));
    EXPECT_DOUBLE_EQ(roll->endTime, 1000.0) << "the first closing space set it";

    // Without a closing record (code 101) the end time keeps its DBL_MAX, so Draw can report the
    // end only from the lines themselves.
    auto unknown = Roll(Record(1, 1000) + Record(10, 0, 'C', "a") + Record(100, 10));
    EXPECT_DOUBLE_EQ(unknown->endTime, DBL_MAX);
    EXPECT_FALSE(unknown->Draw()) << "a line is still to come";
    unknown->clock.Advance(60.0, false, 0);
    EXPECT_TRUE(unknown->Draw()) << "with no end time the roll ends when its lines have gone";
}

TEST_F(StaffRollTest, FixedPicturesFadeAndCloseWithTheRoll)
{
    RecordingApplication app;
    auto roll = Roll(Record(1, 1000) + Record(100, 100) + Record(101, 0));
    // The picture is added by hand after the layout, with just its sizes filled in, so no image
    // file has to be loaded.
    auto* picture = new D3DTexture();
    picture->m_width = picture->m_height = 64;
    picture->m_usedWidth = picture->m_usedHeight = 64;
    StaffVisual visual;
    visual.code = kStaffFixedCentre;
    visual.start = 0.0;
    visual.end = 900.0;
    visual.fadeIn = 500.0;
    visual.fadeOut = 200.0;
    visual.texture = picture;
    roll->pendingVisuals.push_back(visual);

    // Mirrors the start of the recorded vertex data, so the field order and sizes must match what
    // the roll draws. The alpha is the top byte of the colour.
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };
    // The seconds are added to the clock, not set, so the calls below depend on their order.
    const auto alphaAt = [&](double seconds) {
        roll->clock.Advance(seconds, false, 0);
        app.device.draws.clear();
        roll->Draw();
        Vertex first{};
        std::memcpy(&first, app.device.draws.at(0).vertices.data(), sizeof first);
        return first.color >> 24;
    };
    // The clock stands at 250, 600 and 800 ms. At 250 half of the 500 ms fade-in has passed, 255 /
    // 2 cut to 127; at 600 the picture is full; at 800 half of the 200 ms fade-out before 900 is
    // left. The next step reaches 1000, past its end.
    EXPECT_EQ(alphaAt(0.25), 127u);
    EXPECT_EQ(alphaAt(0.35), 255u);
    EXPECT_EQ(alphaAt(0.2), 127u);
    roll->clock.Advance(0.2, false, 0);
    roll->Draw();
    EXPECT_TRUE(roll->shownVisuals.empty());
}

TEST_F(StaffRollTest, TheClockFollowsMusicButNeverGoesBack)
{
    // Starts at music position 1000, so position 1016 reads as 16 ms. The later 48 is 1048 - 1000:
    // the frame where the position stood still is not counted twice.
    StaffRollClock clock(1000);
    clock.Advance(0.016, false, 1016);
    EXPECT_DOUBLE_EQ(clock.Now(), 16.0);
    clock.Advance(0.016, false, 1016); // the position stood still for a frame
    clock.Advance(0.016, false, 1048);
    EXPECT_DOUBLE_EQ(clock.Now(), 48.0) << "the music's next step makes up for it";
    clock.Advance(0.5, false, 1048); // paused
    EXPECT_DOUBLE_EQ(clock.Now(), 548.0);
    clock.Advance(0.016, false, 0); // stopped: the position falls to 0
    EXPECT_DOUBLE_EQ(clock.Now(), 564.0);
    clock.Advance(0.1, true, 20);
    EXPECT_DOUBLE_EQ(clock.Now(), 1564.0) << "fast forward: ten times the wall clock";
}

TEST_F(StaffRollTest, AMissingFileStillFadesOutAndReturns)
{
    DataFolders folders;
    EXPECT_FALSE(_BeginStaffroll("SSRNone", true));
    EXPECT_EQ(g_GameMode, MODE_STAFFROLL);
    EXPECT_TRUE(log.Contains("staffroll begin error(new CStaffRoll)"));
    EXPECT_EQ(RegReadDword("main", "StaffSkip"), 1) << "the next roll may be skipped";
    EXPECT_EQ(g_StaffSkip, 0) << "this one may not";
    // The update alone does not finish the roll; the draw finds nothing to show and sets
    // g_StaffRollDone, from which the fade runs.
    UpdateStaffRoll(1.0);
    DrawStaffRoll();
    EXPECT_TRUE(g_StaffRollDone);
    // Three seconds of fading keep the roll's mode, and the fourth brings back the mode saved at
    // the beginning.
    for (int i = 0; i < 3; ++i)
        UpdateStaffRoll(1.0);
    EXPECT_EQ(g_GameMode, MODE_STAFFROLL);
    UpdateStaffRoll(1.0);
    EXPECT_EQ(g_GameMode, MODE_TITLE);
    EXPECT_EQ(calls, (CallLog{"CaptureLayer"}));
}

TEST_F(StaffRollTest, EscapeSkipsOnlyOnceAllowed)
{
    DataFolders folders;
    // A duration of 100 seconds keeps the roll from ending by itself during the test.
    folders.root.Write("program/data/SSRTest.dat", Record(1, 100000) + Record(10, 0, 'C', "a") + Record(101, 0));
    platform::SetKeyHeld(VK_ESCAPE, true);
    ASSERT_TRUE(BeginStaffRoll("SSRTest", false));
    UpdateStaffRoll(0.1);
    EXPECT_EQ(g_StaffRollFade, DBL_MAX) << "the first roll cannot be skipped";
    // Beginning the first roll stored the skip value, so this one may be skipped. It starts while
    // the first is still current, hence the saved mode is the roll's own.
    ASSERT_TRUE(BeginStaffRoll("SSRTest", false));
    EXPECT_EQ(g_StaffRollSavedMode, MODE_STAFFROLL);
    g_StaffRollSavedMode = MODE_NONE;
    UpdateStaffRoll(0.1);
    EXPECT_DOUBLE_EQ(g_StaffRollFade, 0.1);
    platform::SetKeyHeld(VK_ESCAPE, false);
    // Once begun, the fade goes on without the key. These steps take it from 0.1 to about 4.1
    // seconds, past its end.
    for (int i = 0; i < 40; ++i)
        UpdateStaffRoll(0.1);
    EXPECT_TRUE(g_StaffRolls.empty());
    EXPECT_EQ(g_GameMode, MODE_STAFFROLL) << "a saved mode of none stays in the roll's mode";
}

} // namespace
