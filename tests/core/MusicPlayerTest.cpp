/*
 * Tests music from the bottom up: two pure helpers, then the feeder that fills buffers from wave
 * files, then the player running in real time on a test window. A feeder reads on from where its
 * stream stands, so the tests seek the stream first and pass the same offset to the feeder. The
 * player needs DirectSound before its window, and the tests pump the window's messages while they
 * wait for a position or an event.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sound/DSMovie9.h"
#include "engine/sound/DirectSound.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Sync.h"
#include "core/MusicFeeder.h"
#include "core/MusicPlayer.h"
#include "core/MusicStream.h"
#include "shell/SampleMedia.h"
#include "tests/support/DataFolders.h"
#include "tests/support/platform/TempFolder.h"
#include "tests/support/platform/TestWindow.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

// Volume times cap gives a whole percent, and each percent below 100 costs 50 hundredths of a
// decibel. 8500 under 10000 is 85 percent, so 15 * -50 = -750; 100 is 1 percent, so 99 * -50 =
// -4950. 99 rounds down to 0 percent, which is full silence at -10000 and not one more step of 50.
TEST(MusicVolumeTest, PercentStepsOfHalfADecibelUnderTheCap)
{
    struct Case {
        int volume, cap;
        LONG attenuation;
    };
    const Case cases[] = {
        {10000, 10000, 0}, {5000, 10000, -2500}, {10000, 5000, -2500}, {0, 10000, -10000},
        {99, 10000, -10000}, {100, 10000, -4950}, {8500, 10000, -750},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MusicVolumeToAttenuation(c.volume, c.cap), c.attenuation) << c.volume << " under " << c.cap;
}

// The last character of the name goes up by one, so "a" gives "b" and "1" gives "2". The call
// fails when there is nothing to move: a dot in a folder name such as music.v2 is no extension,
// and "music\.wav" has no character before its dot.
TEST(MusicLoopFileNameTest, TheLetterBeforeTheExtensionMovesOn)
{
    char loop[MAX_PATH];
    ASSERT_TRUE(MusicLoopFileName("C:\\game\\music\\bgm01a.wav", loop));
    EXPECT_STREQ(loop, "C:\\game\\music\\bgm01b.wav");
    ASSERT_TRUE(MusicLoopFileName("/data/music.v2/intro1.wav", loop));
    EXPECT_STREQ(loop, "/data/music.v2/intro2.wav");
    EXPECT_FALSE(MusicLoopFileName("/data/music.v2/intro", loop));
    EXPECT_FALSE(MusicLoopFileName("music\\.wav", loop));
}

// CP932 names whose double-byte characters end in the byte of '\' (表 95 5C,
// ソ 83 5C, 能 94 5C, 十 8F 5C) are names, not folders; the byte before the
// dot moves on also when it trails (ソ 83 5C gives ゾ 83 5D, 表 gives 評 95 5D).
TEST(MusicLoopFileNameTest, DoubleByteNamesAreNotCutAtTheirTrailByte)
{
    // Half-width kana such as ｶ are single bytes with the high bit set (B6, and ｷ is B7), so a
    // scan that took each high byte for a lead byte would swallow the character after it.
    const struct {
        const char* intro;
        const char* loop;
    } cases[] = {
        {"bgm\\ソ.wav", "bgm\\ゾ.wav"},
        {"表.wav", "評.wav"},
        {"bgm/能a.wav", "bgm/能b.wav"},
        {"十\\ｶ1.wav", "十\\ｶ2.wav"},
        {"bgm\\ｶ.wav", "bgm\\ｷ.wav"},
    };
    for (const auto& c : cases) {
        char loop[MAX_PATH];
        ASSERT_TRUE(MusicLoopFileName(c.intro, loop)) << c.intro;
        EXPECT_STREQ(loop, c.loop);
    }
    char loop[MAX_PATH];
    // The first 5C here is the trail byte of 表 and the second is a real separator, so the name
    // after it starts at the dot.
    EXPECT_FALSE(MusicLoopFileName("bgm\\表\\.wav", loop)) << "a name that is only an extension";
}

// Mono 8-bit files whose every sample is one value show where the bytes came from.
class MusicFeederTest : public ::testing::Test {
protected:
    // The bytes in `before` go ahead of the "fmt " chunk, so a test can put a foreign chunk in the
    // reader's way.
    std::string WriteWave(const std::string& name, BYTE value, DWORD samples, const std::string& before = "")
    {
        const std::string data(samples, static_cast<char>(value));
        m_folder.Write(name, RiffWave(before + RiffChunk("fmt ", PcmFormatBody(1, 8000, 8)) + RiffChunk("data", data)));
        return m_folder.File(name);
    }

    static std::string Fill(MusicFeeder& feeder, DWORD bytes)
    {
        // The '?' filling shows up in the comparison wherever the feeder leaves a byte unwritten.
        std::string out(bytes, '?');
        feeder.Fill(reinterpret_cast<BYTE*>(out.data()), bytes);
        return out;
    }

    TempFolder m_folder;
};

TEST_F(MusicFeederTest, EachModeGoesOnAfterTheEndOfTheData)
{
    WaveStream intro;
    WaveStream loop;
    // The extra LIST chunk has an odd length of 33. RIFF pads chunks to an even size, so Open must
    // step over the pad byte as well to find "fmt ".
    ASSERT_TRUE(intro.Open(WriteWave("introa.wav", 'a', 10, RiffChunk("LIST", std::string(33, 'x'))).c_str()));
    ASSERT_TRUE(loop.Open(WriteWave("introb.wav", 'b', 4).c_str()));
    // Six of the ten bytes are skipped, which leaves four 'a' before the end of the data is
    // reached.
    ASSERT_TRUE(intro.SeekData(6));

    MusicFeeder once(kMusicOnce, intro, nullptr, 6);
    EXPECT_EQ(Fill(once, 8), std::string("aaaa") + std::string(4, '\x80')) << "then 8-bit silence";
    EXPECT_TRUE(once.HasEnded());

    // The feeders share one stream object, and the one before has read it to its end, so the
    // position is set again first.
    ASSERT_TRUE(intro.SeekData(6));
    MusicFeeder looping(kMusicLoop, intro, nullptr, 6);
    // Sixteen bytes take the 4 that are left, all 10 from the start of the data, then 2 more: the
    // loop goes back to byte 0 and not to the starting offset 6.
    EXPECT_EQ(Fill(looping, 16), std::string(16, 'a'));
    EXPECT_FALSE(looping.HasEnded());

    ASSERT_TRUE(intro.SeekData(6));
    ASSERT_TRUE(loop.SeekData(0));
    MusicFeeder introThenLoop(kMusicIntroThenLoop, intro, &loop, 6);
    // Four 'a' finish the intro; the ten bytes after them run through the 4-byte loop file two and
    // a half times.
    EXPECT_EQ(Fill(introThenLoop, 14), "aaaabbbbbbbbbb");
}

TEST_F(MusicFeederTest, ALyingDataSizeEndsAtTheFileEnd)
{
    const std::string data(6, 'c');
    m_folder.Write("short.wav",
                   RiffWave(RiffChunk("fmt ", PcmFormatBody(1, 8000, 8)) + RiffChunk("data", data, 100000)));
    WaveStream file;
    ASSERT_TRUE(file.Open(m_folder.File("short.wav").c_str()));
    // The chunk states 100000 bytes but only 6 follow, so the layout holds what is really there.
    // Looping depends on it: the 9 bytes asked for below are 6 and then 3 from the start again.
    EXPECT_EQ(file.Layout().dataBytes, 6u);
    ASSERT_TRUE(file.SeekData(0));
    MusicFeeder looping(kMusicLoop, file, nullptr, 0);
    EXPECT_EQ(Fill(looping, 9), "ccccccccc");
}

// The player on a window of the test's thread over OpenAL's null output;
// positions are real milliseconds.
class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // DirectSound has to exist first, as CreateMusicWindow fails without it; TearDown goes the
        // opposite way.
        ASSERT_EQ(CreateDirectSound(m_window.Handle(), nullptr), DS_OK);
        ASSERT_TRUE(CreateMusicWindow(m_window.Handle(), kMusicPlayerStream));
        // Two seconds of quiet mono.
        m_folder.Write("bgm01a.wav", Wave16(1, 8000, std::vector<int16_t>(16000, 100)));
        m_path = m_folder.File("bgm01a.wav");
    }

    void TearDown() override
    {
        DestroyMusicWindow();
        DeleteDirectSound();
    }

    // Gives false when the position is not reached within 2000 ms, so a player that never starts
    // fails the test and does not hang it.
    bool WaitForPosition(DWORD atLeast) { return m_window.PumpUntil([&] { return GetMusicPosition() >= atLeast; }, 2000); }

    TestWindow m_window;
    TempFolder m_folder;
    std::string m_path;
};

TEST_F(MusicPlayerTest, OnlyKnownKindsWithASoundManagerMakeAPlayer)
{
    EXPECT_FALSE(CreateMusicWindow(m_window.Handle(), 3));
    // SetUp had already made a music window, so a refused kind also leaves the former one gone.
    EXPECT_EQ(g_MusicWindow, nullptr);
    DeleteDirectSound();
    EXPECT_FALSE(CreateMusicWindow(m_window.Handle(), kMusicPlayerStream));
    EXPECT_EQ(g_MusicEnabled, 0);
}

TEST_F(MusicPlayerTest, ThePositionCountsPlayingTimeOnly)
{
    EXPECT_EQ(GetMusicPosition(), 0u);
    PlayMusic(0, m_path.c_str(), kMusicOnce, true);
    ASSERT_TRUE(WaitForPosition(150));
    PauseMusic(1);
    EXPECT_EQ(GetMusicPosition(), 0u) << "nothing while paused";
    // Longer than the whole range allowed below: if the pause were counted, the position would be
    // at least 150 + 400 = 550, well over 350.
    Sleep(400);
    PauseMusic(0);
    const DWORD resumedAt = GetMusicPosition();
    EXPECT_GE(resumedAt, 150u);
    EXPECT_LT(resumedAt, 350u) << "the paused time is left out";

    StopMusic();
    EXPECT_EQ(GetMusicPosition(), 0u);
}

TEST_F(MusicPlayerTest, TheSameFileTwiceDoesNothing)
{
    PlayMusic(0, m_path.c_str(), kMusicLoop, true);
    ASSERT_TRUE(WaitForPosition(300));
    PlayMusic(0, m_path.c_str(), kMusicLoop, true);
    // A restart would put the position back near 0, so a value that has not dropped below 300
    // shows the second call left the music running.
    EXPECT_GE(GetMusicPosition(), 300u) << "not started again";
}

TEST_F(MusicPlayerTest, AResumeRightAfterAPausedStartIsNotLost)
{
    PlayMusic(0, m_path.c_str(), kMusicOnce, false);
    // No messages are pumped between the two calls, so the resume comes before the player has had
    // a chance to handle the start. It must still take effect afterwards.
    PauseMusic(0);
    EXPECT_TRUE(WaitForPosition(100));
}

TEST_F(MusicPlayerTest, CdTracksPlayFromTheMusicFolder)
{
    DataFolders folders;
    folders.root.Write("program/Music/BGM03A.wav", Wave16(1, 8000, std::vector<int16_t>(8000, 100)));
    // Replaces the stream player made by SetUp. This kind takes no path and finds the file by
    // number: index 2 is track 3, hence BGM03A.wav.
    ASSERT_TRUE(CreateMusicWindow(m_window.Handle(), kMusicPlayerCdTracks));
    PlayMusic(2, nullptr, kMusicOnce, true); // track 3
    EXPECT_TRUE(WaitForPosition(100));
}

TEST_F(MusicPlayerTest, LongFilesStreamAndStopPromptly)
{
    // Three seconds of 16-bit stereo: more than the ring holds.
    m_folder.Write("bgm02a.wav", Wave16(2, 44100, std::vector<int16_t>(44100 * 2 * 3, 300)));
    m_folder.Write("bgm02b.wav", Wave16(2, 44100, std::vector<int16_t>(44100, -300)));
    PlayMusic(1, m_folder.File("bgm02a.wav").c_str(), kMusicIntroThenLoop, true);
    ASSERT_TRUE(WaitForPosition(300));
    SetMusicVolume(5000);
    FadeMusicVolume(100, 0);
    EXPECT_TRUE(m_window.PumpUntil([] { return !KillTimer(g_MusicWindow, kMusicFadeTimer); }, 1000));
    // The difference of two unsigned tick counts stays right even when the counter wraps between
    // them.
    const DWORD start = timeGetTime();
    // Stops in the middle of a three-second file, so finishing in under a second means it does not
    // wait for the rest to play.
    StopMusic();
    EXPECT_LT(timeGetTime() - start, 1000u);
    EXPECT_EQ(GetMusicPosition(), 0u);
}

LRESULT CALLBACK MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOVIE_EVENT) {
        // The end of the movie arrives as a window message, so the window that owns the movie has
        // to pass it on; the test below waits for the close that follows.
        DispatchMovieEvent(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MusicPlayerTest, TheSampleMusicAndMovieAreOneCallAway)
{
    DataFolders folders;
    folders.root.Write("program/music/bgm01a.wav", Wave16(1, 8000, std::vector<int16_t>(8000, 100)));
    folders.root.Write("program/music/bgm01b.wav", Wave16(1, 8000, std::vector<int16_t>(8000, -100)));
    // Without the variable the path is relative, so the test then has to run from the folder that
    // holds tests/fixtures.
    const char* fixtures = std::getenv("TAMARO_FIXTURES");
    std::ifstream movie(std::string(fixtures != nullptr ? fixtures : "tests/fixtures") + "/movie/short.avi",
                        std::ios::binary);
    folders.root.Write("program/movie/sample.avi", std::string(std::istreambuf_iterator<char>(movie), {}));

    PlaySampleMusic();
    EXPECT_TRUE(WaitForPosition(100));

    TestWindow movieWindow("SampleMovieWindow", MovieWindowProc);
    ASSERT_TRUE(PlaySampleMovie(movieWindow.Handle()));
    EXPECT_TRUE(movieWindow.PumpUntil([] { return g_DSMovie9 == nullptr; }, 3000)) << "closed at its end";
}

} // namespace
