/*
 * Tests the fitting of a picture into a target rectangle, then plays a short movie in a test
 * window and watches what reaches the presenter. The movie reports its events as window messages,
 * so playback moves past the end of the file only while the test pumps messages and
 * MovieWindowProc passes them to DispatchMovieEvent. RecordPicture takes the place of the real
 * presenter and keeps the last picture's size and position in g_presented. The current movie, the
 * window map and the presenter are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/sound/DSMovie9.h"
#include "engine/sound/MovieScreen.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/TestWindow.h"

namespace {

TEST(FitMovieRectTest, ThePictureKeepsItsShapeAndIsCentred)
{
    struct Case {
        const char* name;
        LONG width, height;
        RECT target;
        RECT fitted;
    };
    // The first case scales 640 x 480 to the full height of 720, which makes it 960 wide; the 320
    // left over are split into 160 on each side, giving 160 to 1120. The last case is the same fit
    // moved by the target's own corner, 100 + 160 = 260.
    const Case cases[] = {
        {"4:3 in 16:9: full height", 640, 480, {0, 0, 1280, 720}, {160, 0, 1120, 720}},
        {"16:9 in 4:3: full width", 1280, 720, {0, 0, 800, 600}, {0, 75, 800, 525}},
        {"same shape: the whole target", 320, 240, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"a target away from the corner", 640, 480, {100, 50, 1380, 770}, {260, 50, 1220, 770}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT fitted = FitMovieRect(c.width, c.height, c.target);
        EXPECT_EQ(fitted.left, c.fitted.left);
        EXPECT_EQ(fitted.top, c.fitted.top);
        EXPECT_EQ(fitted.right, c.fitted.right);
        EXPECT_EQ(fitted.bottom, c.fitted.bottom);
    }
}

std::string FixtureMovie()
{
    // Without the variable the path is relative to the working directory.
    const char* folder = std::getenv("TAMARO_FIXTURES");
    return std::string(folder != nullptr ? folder : "tests/fixtures") + "/movie/short.avi";
}

LRESULT CALLBACK MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOVIE_EVENT) {
        DispatchMovieEvent(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// What the presenter was last given.
struct Presented {
    int pictures = 0;
    LONG width = 0;
    LONG height = 0;
    RECT destination{};
};
// The presenter is a plain function, so it leaves its record in a global.
Presented g_presented;

void RecordPicture(HWND, const BYTE*, LONG, LONG width, LONG height, const RECT& destination)
{
    ++g_presented.pictures;
    g_presented.width = width;
    g_presented.height = height;
    g_presented.destination = destination;
}

class DSMovie9Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_presented = {};
        SetMoviePresenter(RecordPicture);
    }
    void TearDown() override
    {
        // The movie is closed while its window still exists, since m_window is destroyed after
        // TearDown, and before the real presenter returns, so no late picture is drawn by it.
        CloseMovie();
        SetMoviePresenter(PresentMoviePicture);
    }

    TestWindow m_window{"MovieTestWindow", MovieWindowProc};
    const RECT m_wide{0, 0, 1280, 720};
};

TEST_F(DSMovie9Test, AMovieThatFailedToOpenDoesNotPlay)
{
    LogCapture log;
    EXPECT_TRUE(FAILED(OpenMovie("/no/such/movie.avi", m_window.Handle(), nullptr)));
    EXPECT_TRUE(log.Contains("DSMovie9::Open: ")) << log.Text();
    ASSERT_NE(g_DSMovie9, nullptr) << "the stopped movie stays current";
    // PlayMovie returns 1 when the movie starts and 0 when it cannot.
    EXPECT_EQ(PlayMovie(0), 0);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_TRUE(g_MovieWindows.empty());
    EXPECT_EQ(DSMovie9::SetVolume(-100), 0);
}

TEST_F(DSMovie9Test, AMoviePlaysLetterboxedToItsEnd)
{
    ASSERT_EQ(OpenMovie(FixtureMovie().c_str(), m_window.Handle(), &m_wide), S_OK);
    EXPECT_EQ(DSMovie9::SetVolume(-500), 0);
    ASSERT_EQ(PlayMovie(0), 1);
    EXPECT_TRUE(IsMoviePlaying());
    // Pumping lets the end event arrive, for at most 3 seconds.
    EXPECT_TRUE(m_window.PumpUntil([] { return !IsMoviePlaying(); }, 3000)) << "the end stops it";
    // The number of pictures shown depends on timing, so just a minimum is checked. The 64 x 48
    // picture is 4:3 and lands at 160 to 1120 in the wide target.
    EXPECT_GE(g_presented.pictures, 2);
    EXPECT_EQ(g_presented.width, 64);
    EXPECT_EQ(g_presented.height, 48);
    EXPECT_EQ(g_presented.destination.left, 160);
    EXPECT_EQ(g_presented.destination.right, 1120);
    EXPECT_EQ(g_presented.destination.bottom, 720);
}

TEST_F(DSMovie9Test, ALoopRewindsAndKeepsPlaying)
{
    ASSERT_EQ(OpenMovie(FixtureMovie().c_str(), m_window.Handle(), &m_wide), S_OK);
    ASSERT_EQ(PlayMovie(1), 1);
    // The movie is half a second (five pictures) long.
    m_window.PumpUntil([] { return false; }, 1300);
    // 1300 ms is more than two passes of 500 ms, so without the rewind the movie would have
    // stopped by now.
    EXPECT_TRUE(IsMoviePlaying());
    EXPECT_GT(g_presented.pictures, 6) << "more pictures than one pass holds";
}

TEST_F(DSMovie9Test, OpeningAnotherMovieReplacesTheFirst)
{
    ASSERT_EQ(OpenMovie(FixtureMovie().c_str(), m_window.Handle(), &m_wide), S_OK);
    ASSERT_EQ(PlayMovie(1), 1);
    ASSERT_EQ(OpenMovie(FixtureMovie().c_str(), m_window.Handle(), &m_wide), S_OK);
    // The first movie is gone (its address may be the new one's): what is
    // open now has not been played.
    EXPECT_FALSE(IsMoviePlaying());
    // The first movie's entry must be gone, leaving the window mapped to the new one.
    ASSERT_EQ(g_MovieWindows.size(), 1u);
    EXPECT_EQ(g_MovieWindows.begin()->second, g_DSMovie9);
}

} // namespace
