// The whole program, headless: a key chord of the window (an accelerator)
// is its command only, not also its plain key.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramFrame.h"

namespace {

// On the town page with "神社" under the cursor, Alt+Enter switches to full
// screen, and a quick one (its four keys in one frame, Alt up before Enter)
// back to the window; the shrine opens only on the plain Enter after them.
TEST(KeyChordReplayTest, AltEnterSwitchesTheScreenWithoutChoosingTheRow)
{
    TempFolder home;
    platform::RgbaImage last;
    std::string output;
    ASSERT_TRUE(RunToLastFrame(home, 205, "--seed 7 --input '" + ReplayInput("alt-enter-town.txt") + "'", &last,
                               &output));
    EXPECT_TRUE(PrintedInOrder(output, {"まち 所持金 1500", "Changed fullscreen mode", "Changed windowed mode",
                                        "まち 選択 1"}));
    const std::string choice = platform::Cp932ToUtf8("まち 選択");
    EXPECT_EQ(output.find(choice), output.rfind(choice)) << "a chord chose a row too:\n" << output;
}

} // namespace
