#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// Many soft flakes blended over the title: a little room for the driver's rounding.
constexpr int kSnowTolerance = 4;

// The title's GALLERY page is left by BACK, and by a right click anywhere
// on it, which Escape and Backspace make at the pointer. The pointer waits
// over the first picture (seen once a game has started) until its balloon
// shows; whichever way the page is left, the balloon goes with it and the
// title's items come back without it. Every way ends on the same frame with
// the pointer at the same place, so one picture of the title holds for all.
TEST(TitleGalleryReplayTest, TheGalleryPageGoesBackWithoutItsBalloon)
{
    const std::string start = "20 move 400 320\n22 button down left\n23 button up left\n";
    const std::string toThePicture = "20 move 400 432\n22 button down left\n23 button up left\n"
                                     "40 move 240 260\n";
    struct Case {
        const char* name;
        const char* leave; // at frame 100, the balloon shown since frame 70
    };
    const Case cases[] = {
        {"Escape", "100 key down ESCAPE\n101 key up ESCAPE\n"},
        {"Backspace", "100 key down BACK\n101 key up BACK\n"},
        {"the right button", "100 button down right\n101 button up right\n"},
        {"BACK", "100 move 400 488\n102 button down left\n103 button up left\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        home.Write("start.txt", start);
        platform::RgbaImage last;
        ASSERT_TRUE(RunToLastFrame(home, 40, "--input '" + home.File("start.txt") + "'", &last));
        home.Write("input.txt", toThePicture + c.leave + "120 move 240 260\n");
        std::string output;
        ASSERT_TRUE(RunToLastFrame(home, 200, "--seed 7 --input '" + home.File("input.txt") + "'", &last, &output))
            << output;
        EXPECT_TRUE(PrintedInOrder(output, {"サンプルゲーム: タイトル画面", "サンプルゲーム: 絵の一覧",
                                            "サンプルゲーム: タイトルの項目"}));
        for (const char* fault : {"not built yet", "runtime error", "AddressSanitizer"})
            EXPECT_EQ(output.find(fault), std::string::npos) << output;
        EXPECT_TRUE(MatchesGolden(last, "title_after_gallery", kSnowTolerance));
    }
}

} // namespace
