/*
 * Runs the story commands for music, sound effects and movies against real players on a test
 * window. Each command scales a percent by the matching volume setting, and the tests read the
 * result back from the players, where 0 is full volume for an effect and -10000 is silence. Fades
 * and movie ends need window messages, so the tests pump the window until the expected state
 * appears. SetUp writes the audio files into a data folder, and the one movie test copies its
 * sample there itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/sound/DSMovie9.h"
#include "engine/sound/DirectSound.h"
#include "engine/sound/MovieScreen.h"
#include "engine/system/Product.h"
#include "script/StoryMedia.h"
#include "script/VariableStore.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/Layer.h"
#include "script/story/layers/LayerCommands.h"
#include "script/story/layers/LayerPass.h"
#include "core/MusicPlayer.h"
#include "core/MusicStream.h"
#include "core/Settings.h"
#include "tests/script/ScriptFixture.h"
#include "tests/support/platform/TestWindow.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

// The end of a movie arrives as a window message. Without this branch the movie would not be
// closed when it finishes, and the wait for g_DSMovie9 to become null would run out.
LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOVIE_EVENT) {
        DispatchMovieEvent(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The story commands over OpenAL's null output, with the music player and
// movies on a window that stands for the game's main window.
class StoryMediaTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        g_ScriptVars.Clear();
        g_MusicVolume = 10000;
        g_SoundVolume = 10000;
        g_MovieSkip = 0;
        // No pictures are presented during the tests; TearDown puts the normal presenter back.
        SetMoviePresenter(nullptr);
        // Sound and music are both created on this window, and TearDown removes the music window
        // before DirectSound.
        ASSERT_EQ(CreateDirectSound(m_window.Handle(), nullptr), DS_OK);
        ASSERT_TRUE(CreateMusicWindow(m_window.Handle(), kMusicPlayerStream));
        // Two seconds of quiet mono for the music, a tenth of one for effects.
        folder.Write("program/music/bgm01a.wav", Wave16(1, 8000, std::vector<int16_t>(16000, 100)));
        folder.Write("program/sound/se.wav", Wave16(1, 8000, std::vector<int16_t>(800, 100)));
    }

    void TearDown() override
    {
        // Sounds and the movie are ended first, while the devices they play on still exist.
        _stopsound("");
        CloseMovie();
        SetMoviePresenter(PresentMoviePicture);
        DestroyMusicWindow();
        DeleteDirectSound();
        g_MovieSkip = 0;
        g_ScriptVars.Clear();
        ScriptFixture::TearDown();
    }

    void WriteSampleMovie() const
    {
        // The fixture folder comes from the environment if set, otherwise from a path relative to
        // the working directory. If the movie can't be opened, an empty file is written and the
        // later _playmovie check fails.
        const char* fixtures = std::getenv("TAMARO_FIXTURES");
        std::ifstream movie(std::string(fixtures != nullptr ? fixtures : "tests/fixtures") + "/movie/short.avi",
                            std::ios::binary);
        folder.Write("program/movie/sample.avi", std::string(std::istreambuf_iterator<char>(movie), {}));
    }

    bool WaitForMusic(DWORD atLeast)
    {
        return m_window.PumpUntil([&] { return GetMusicPosition() >= atLeast; }, 2000);
    }

    static bool Loops(DSSound* sound)
    {
        // Starts at 0, so a status that can't be read counts as not looping.
        DWORD status = 0;
        sound->GetBuffer()->GetStatus(&status);
        return (status & DSBSTATUS_LOOPING) != 0;
    }

    TestWindow m_window{kProductKey, GameWindowProc};
};

TEST_F(StoryMediaTest, TheTrackInMusicNoKeepsPlayingAndStopClearsIt)
{
    _playmusic(1, kMusicIntroThenLoop, 100);
    EXPECT_EQ(GetVar("MusicNo"), 1);
    // Playback has to be well under way first: after a restart the position would fall back below
    // 300, which is what the next check looks for.
    ASSERT_TRUE(WaitForMusic(300));

    _playmusic(1, 0, 50);
    EXPECT_GE(GetMusicPosition(), 300u) << "the same number, even with another mode and volume, does not restart";

    _stopmusic();
    EXPECT_EQ(GetVar("MusicNo"), 0);
    EXPECT_EQ(GetMusicPosition(), 0u);

    // The stop before this cleared MusicNo, so the same number starts the track again.
    _playmusic(1, kMusicIntroThenLoop, std::numeric_limits<int>::max());
    EXPECT_TRUE(WaitForMusic(100)) << "an outsized percent plays at full volume";
}

// Numbers at the edges of a script's integers: no track below the first
// plays, and a sound step at a saturated volume plays silently.
TEST_F(StoryMediaTest, ExtremeNumbersPlayNothingOrAtTheirLimits)
{
    struct Case {
        const char* what;
        void (*run)();
        int musicNo;
    };
    const Case cases[] = {
        {"_playmusic(INT_MIN)", [] { _playmusic(std::numeric_limits<int>::min(), kMusicIntroThenLoop, 100); },
         std::numeric_limits<int>::min()},
        {"_playmusic(INT_MAX)", [] { _playmusic(std::numeric_limits<int>::max(), kMusicIntroThenLoop, 100); },
         std::numeric_limits<int>::max()},
        {"a sound step at volume -inf", [] {
             // The layer is handed over to g_LayerList as a raw pointer; ReleaseLayers at the end
             // of the case empties the list for the next one.
             auto* layer = new CLayer();
             layer->SetName("L");
             g_LayerList.emplace_back(kLayerPicture, 0, "L", layer, nullptr);
             _effect(15, -std::numeric_limits<double>::infinity(), 0, 0, 0, 0, 0, "se", 0.0, 0);
             _effect(0, 0, 0, 0, 0, 0, 0, "L", 1000, 1000);
             UpdateLayers(0.1);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets MusicNo to 0, so a number left by the case before can't satisfy the check.
        _stopmusic();
        c.run();
        // MusicNo takes the number asked for even when no such track exists. The sound step does
        // not touch it, so it stays 0 there.
        EXPECT_EQ(GetVar("MusicNo"), c.musicNo);
        EXPECT_EQ(GetMusicPosition(), 0u) << "no such track";
        ReleaseLayers(nullptr);
    }
}

TEST_F(StoryMediaTest, EffectsLoopUnderANameAndOtherwisePlayOnce)
{
    // The last argument chooses looping: -1 and 1 loop under the given name, 0 plays once.
    _playsound("se", "rain", 100, -1);
    DSSound* rain = g_SoundManager->FindSound("rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_TRUE(Loops(rain));
    EXPECT_EQ(rain->GetVolume(), 0);

    // A probe shows the id, and so the play-once timer, of the next sound.
    DSSound* probe = nullptr;
    // 8000 samples of 2 bytes make 16000 bytes a second, so the 1600 byte buffer below holds a
    // tenth of a second.
    const WAVEFORMATEX mono = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    ASSERT_EQ(g_SoundManager->CreateBuffer(&probe, DSBCAPS_CTRLVOLUME, &mono, nullptr, 1600), DS_OK);
    // Ids go up by one per sound, so the sound created next will use the id after the probe's.
    const UINT_PTR nextPlayOnceTimer = probe->StopCheckTimerId() + 1;
    probe->Release();
    _playsound("se", "", 100, -1);
    // KillTimer succeeds only for a timer that exists. Success therefore proves that the play-once
    // timer was set, although -1 asked for a loop.
    EXPECT_TRUE(KillTimer(m_window.Handle(), nextPlayOnceTimer)) << "without a name it plays once";

    g_SoundVolume = 8000;
    _playsound("se", "rain", 50, 0);
    DSSound* again = g_SoundManager->FindSound("rain");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(Loops(again)) << "the looping one was stopped first";
    // 50 % of the setting 8000 is 4000, and 4000 - 10000 = -6000.
    EXPECT_EQ(again->GetVolume(), -6000);
    EXPECT_EQ(again->m_volumePercent, 50);

    _stopsound("rain");
    EXPECT_EQ(g_SoundManager->FindSound("rain"), nullptr);

    _playsound("se", "loud", std::numeric_limits<int>::max(), 0);
    ASSERT_NE(g_SoundManager->FindSound("loud"), nullptr);
    // The scaled volume is capped at 10000, which gives 0, even though the setting is only 8000.
    EXPECT_EQ(g_SoundManager->FindSound("loud")->GetVolume(), 0) << "an outsized percent is full volume";
}

TEST_F(StoryMediaTest, StoppingWithoutANameReleasesEveryLoop)
{
    _playsound("se", "rain", 100, 1);
    _playsound("se", "wind", 100, -1);
    _stopsound("");
    EXPECT_EQ(g_SoundManager->FindSound("rain"), nullptr);
    EXPECT_EQ(g_SoundManager->FindSound("wind"), nullptr);

    g_SoundVolume = 0;
    _playsound("se", "rain", 100, 1);
    // At setting 0 the sound is not kept at silent volume; no sound of that name exists at all.
    EXPECT_EQ(g_SoundManager->FindSound("rain"), nullptr) << "silent setting: nothing plays";
}

TEST_F(StoryMediaTest, ASoundFadesToAPercentOfTheSoundSetting)
{
    _playsound("se", "rain", 100, 1);
    DSSound* rain = g_SoundManager->FindSound("rain");
    ASSERT_NE(rain, nullptr);
    struct Case {
        int setting;
        int percent;
        LONG target;
    };
    // The target is setting * percent / 100 - 10000: 9500 at 50 % gives 4750 - 10000 = -5250. 8000
    // at 300 % would be 24000 and is capped at 10000, which gives 0.
    for (const Case& c : {Case{9500, 50, -5250}, Case{10000, 100, 0}, Case{10000, 0, -10000}, Case{8000, 300, 0}}) {
        g_SoundVolume = c.setting;
        _fadesound("rain", c.percent, 0.0);
        // The percent is stored as given, without the cap, and at once; the volume itself follows
        // while messages are pumped, even for a fade of 0 seconds.
        EXPECT_EQ(rain->m_volumePercent, c.percent);
        EXPECT_TRUE(m_window.PumpUntil([&] { return rain->GetVolume() == c.target; }, 2000))
            << c.percent << " % of " << c.setting << " ends at " << rain->GetVolume();
    }
    _fadesound("snow", 10, 0.0); // no such sound: nothing
    _fadesound(nullptr, 10, 0.0);
}

// The music fades over the given time, or at its first step while skipping.
TEST_F(StoryMediaTest, TheMusicFadesToAPercentOfTheMusicSetting)
{
    struct Case {
        int skipRunning;
        double seconds;
        bool reachedAtFirstStep;
    };
    g_MusicVolume = 8500;
    for (const Case& c : {Case{1, 2.0, true}, Case{0, 0.5, false}}) {
        // Each case starts from full volume, so the first value other than 10000 is the fade's
        // first step.
        SetMusicVolume(10000);
        g_SkipRunning = c.skipRunning;
        _volume(50, c.seconds);
        ASSERT_TRUE(m_window.PumpUntil([] { return GetMusicVolume() != 10000; }, 2000));
        // 50 % of 8500 is 4250. While skipping, the first step lands there despite the 2 seconds
        // asked for; otherwise it lands somewhere in between.
        EXPECT_EQ(GetMusicVolume() == 4250, c.reachedAtFirstStep) << GetMusicVolume();
        EXPECT_TRUE(m_window.PumpUntil([] { return GetMusicVolume() == 4250; }, 2000)) << GetMusicVolume();
    }
    g_SkipRunning = 0;
}

TEST_F(StoryMediaTest, AMoviePlaysToItsEndUnlessSkippedOrMissing)
{
    WriteSampleMovie();
    EXPECT_FALSE(_playmovie("missing"));
    EXPECT_FALSE(_waitmovie());

    // With movie skipping on, an existing movie is refused just like a missing one.
    g_MovieSkip = 1;
    EXPECT_FALSE(_playmovie("sample"));
    EXPECT_FALSE(IsMoviePlaying());

    g_MovieSkip = 0;
    ASSERT_TRUE(_playmovie("sample"));
    // true means that the script still has to wait.
    EXPECT_TRUE(_waitmovie());
    g_MovieSkip = 1;
    EXPECT_FALSE(_waitmovie()) << "skipping answers at once while the movie plays";
    g_MovieSkip = 0;
    EXPECT_TRUE(m_window.PumpUntil([] { return g_DSMovie9 == nullptr; }, 3000)) << "closed at its end";
    EXPECT_FALSE(_waitmovie());

    // Playing again after the end shows that the finished movie was fully closed; _stopmovie then
    // ends the wait early.
    ASSERT_TRUE(_playmovie("sample"));
    _stopmovie();
    EXPECT_FALSE(_waitmovie());
}

} // namespace
