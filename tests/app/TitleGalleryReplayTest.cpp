#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// Many soft flakes blended over the title: a little room for the driver's rounding.
constexpr int kSnowTolerance = 4;

// The balloon's place above the first picture of the GALLERY page.
constexpr int kBalloonLeft = 152, kBalloonTop = 156, kBalloonRight = 328, kBalloonBottom = 196;
constexpr int kBalloonArea = (kBalloonRight - kBalloonLeft) * (kBalloonBottom - kBalloonTop);

// The pixels there as light as the balloon's paper: most of them while it
// shows, a few flakes of snow without it.
int BalloonPaperPixels(const platform::RgbaImage& picture)
{
    int light = 0;
    for (int y = kBalloonTop; y < kBalloonBottom; ++y) {
        for (int x = kBalloonLeft; x < kBalloonRight; ++x) {
            const uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                                                static_cast<size_t>(x)) * 4];
            light += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    }
    return light;
}

// The title's GALLERY page is left by BACK, and by a right click anywhere
// on it, which Escape and Backspace make at the pointer. The pointer waits
// over the first picture (seen once a game has started) until its balloon
// shows; whichever way the page is left, the balloon goes with it and the
// title's items come back without it: at the last frame before the pointer
// moves again (a move ends a hover, and with it the balloon), and at the end.
// Every way ends on the same frame with the pointer at the same place, so
// one picture of the title holds for all.
TEST(TitleGalleryReplayTest, TheGalleryPageGoesBackWithoutItsBalloon)
{
    const std::string start = "20 move 400 320\n22 button down left\n23 button up left\n";
    const std::string toThePicture = "20 move 400 432\n22 button down left\n23 button up left\n"
                                     "40 move 240 260\n";
    const std::string moveBack = "120 move 240 260\n";
    // The last frame of a run of `frames` frames with `input`, in a home
    // where a game was started once, so that the first picture has been seen.
    const auto play = [&start](int frames, const std::string& input, platform::RgbaImage* picture,
                               std::string* output) {
        TempFolder home;
        home.Write("start.txt", start);
        platform::RgbaImage first;
        if (testing::AssertionResult started = RunToLastFrame(home, 40, "--input '" + home.File("start.txt") + "'", &first);
            !started)
            return started;
        home.Write("input.txt", input);
        return RunToLastFrame(home, frames, "--seed 7 --input '" + home.File("input.txt") + "'", picture, output);
    };
    platform::RgbaImage shown;
    ASSERT_TRUE(play(99, toThePicture, &shown, nullptr));
    ASSERT_GT(BalloonPaperPixels(shown), kBalloonArea / 2) << "the balloon shows before the page is left";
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
        const std::string input = toThePicture + c.leave + moveBack;
        platform::RgbaImage beforeTheMove;
        ASSERT_TRUE(play(119, input, &beforeTheMove, nullptr));
        EXPECT_LT(BalloonPaperPixels(beforeTheMove), kBalloonArea / 20) << "the balloon outlived its page";

        platform::RgbaImage last;
        std::string output;
        ASSERT_TRUE(play(200, input, &last, &output)) << output;
        EXPECT_TRUE(PrintedInOrder(output, {"サンプルゲーム: タイトル画面", "サンプルゲーム: 絵の一覧",
                                            "サンプルゲーム: タイトルの項目"}));
        for (const char* fault : {"not built yet", "runtime error", "AddressSanitizer"})
            EXPECT_EQ(output.find(fault), std::string::npos) << output;
        EXPECT_TRUE(MatchesGolden(last, "title_after_gallery", kSnowTolerance));
    }
}

} // namespace
