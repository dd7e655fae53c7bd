/*
 * Starts the whole program through WinMain, time after time in one process, and checks what each
 * run leaves behind: the calls its services received, the log, the settings file, the boxes and
 * the exit status. SetUp points the environment at a temporary home and puts a message box handler
 * in place, and the dialog host presses the launcher's start button, so a run needs no player.
 * What happens inside the game comes from script fakes, whose RunScriptAtLabel changes the mode,
 * moves a window or raises a signal. Settings, archives, run options and a pending WM_QUIT are
 * process-wide and outlive a run, so they are reset between tests and, where a test loops, between
 * its rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <optional>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/system/Clock.h"
#include "engine/files/DataPath.h"
#include "engine/sound/DirectSound.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "engine/files/PakSet.h"
#include "engine/system/Registry.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/PlatformLog.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "core/GameMode.h"
#include "core/MusicPlayer.h"
#include "shell/MainWindow.h"
#include "shell/RunOptions.h"
#include "core/Settings.h"
#include "shell/WinMain.h"
#include "shell/disguise/BossKey.h"
#include "shell/disguise/Memo.h"
#include "shell/disguise/NotepadDisguise.h"
#include "shell/resources/Dialogs.h"
#include "shell/resources/DisguiseResources.h"
#include "shell/resources/LauncherDialogs.h"
#include "tests/support/FakeServices.h"
#include "tests/support/platform/TempFolder.h"
#include "tests/support/PakFixtures.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

// Counts yes/no boxes; boxes with other buttons go to g_notices instead.
int g_questionsAsked = 0;
// What a yes/no box answers, unless g_signalAtQuestion is set for that box.
int g_answer = IDYES;
// The process is sent SIGTERM while the next question shows; the box then
// closes as its close button does.
bool g_signalAtQuestion = false;
// The other boxes shown: their captions and texts.
std::vector<std::pair<std::string, std::string>> g_notices;

// Stands in for the message box. MB_TYPEMASK strips the icon and other flags, so the button set
// alone decides: a yes/no box counts as a question, while another box is noted by caption and text
// and answered with OK.
int AnswerQuestion(HWND, const char* text, const char* caption, UINT type)
{
    if ((type & MB_TYPEMASK) != MB_YESNO) {
        g_notices.emplace_back(caption, text);
        return IDOK;
    }
    ++g_questionsAsked;
    EXPECT_STREQ(caption, "確認");
    // The exchange clears the flag as it reads it, so one question gets the signal and a later
    // start is answered normally. raise returns after the handler has run, so the signal has
    // arrived before the box reports IDNO.
    if (std::exchange(g_signalAtQuestion, false)) {
        raise(SIGTERM);
        return IDNO;
    }
    return g_answer;
}

// Runs the whole start-up, loop and shutdown headless in a fresh home.
constexpr UINT_PTR kPressStartTimer = 77;
// The launcher's news page is shown as it is made, then the launcher.
constexpr size_t kLauncherDialogs = 2;

// Timer callback that clicks button 1 on each tick until ClickDlgButton reports success, then
// stops its own timer. One early click would be lost while the button cannot be pressed yet, and
// the launcher would wait for good.
void PressStartOnceEnabled(HWND dialog, UINT, UINT_PTR timer, DWORD)
{
    if (platform::ClickDlgButton(dialog, 1))
        KillTimer(dialog, timer);
}

// Gives each test a home of its own and the globals of a fresh process. Member order matters here:
// calls comes before the fakes that are built on it, and home comes first, so it is destroyed
// last.
class WinMainTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The three variables must point into the home before WinMain runs, since the tests look
        // for its settings, log and archives there.
        SaveEnvironment("XDG_CONFIG_HOME", home.File("config"));
        SaveEnvironment("XDG_DATA_HOME", home.File("data"));
        SaveEnvironment("TAMARO_DATA", home.File("program"));
        // The one archive a normal start finds. Its entry bmp\title.png is what the tests look up
        // to learn whether archives were mounted.
        WritePictureArchive("program/bmp.pak");
        previousHandler = SetMessageBoxHandler(AnswerQuestion);
        g_questionsAsked = 0;
        g_answer = IDYES;
        g_signalAtQuestion = false;
        g_notices.clear();
        // A new RunOptions also drops what an earlier test set, such as a seed.
        g_RunOptions = RunOptions();
        g_RunOptions.headless = true;
        // Three frames let the loop end by itself. Tests that end it with a signal raise this to
        // 100000, so that the frame count cannot be what ended it.
        g_RunOptions.frames = 3;
        // As a fresh process has it: the platform's lines reach the log only
        // once the start has got that far.
        platform::SetPlatformLogSink(nullptr);
        ResetSettingsToDefaults();
        ResetFrameGlobals();
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previousHandler);
        // An empty saved value stands for a variable that was not set, so it is removed again
        // instead of being set to an empty string.
        for (auto& [name, value] : savedEnvironment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        g_RunOptions = {};
        ResetFrameGlobals();
        UseRealClock();
        // WinMain leaves its archives mounted when it returns, which the tests rely on when they
        // call FindDataFile afterwards. They are closed here, before the home that holds them is
        // destroyed.
        g_PackSet.CloseAll();
    }

    void WritePictureArchive(const std::string& name) const { WriteTestPak(home.File(name), {{"bmp\\title.png", "picture"}}); }

    // The old value is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid once the variable changes.
    void SaveEnvironment(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        savedEnvironment.emplace_back(name, old != nullptr ? old : "");
        setenv(name.c_str(), value.c_str(), 1);
    }

    // As a run that crashed leaves the settings file WinMain opens.
    void MarkUncleanEnd() const
    {
        // The file has to be chosen first, so that the mark below lands in the settings of this
        // home.
        ASSERT_TRUE(RegistryUseFile(ConfigFile("registry.txt")));
        RegWriteDword("main", "SafetyQuit", 1);
    }

    // Reads the file anew on each call. A start that gets as far as its own log moves the old one
    // aside, so this is the text of the latest such run.
    std::string LogText() const { return home.Read("data/SorawataWorks/Tamaro/Tamaro.log"); }
    std::string ConfigFile(const char* name) const { return home.File(std::string("config/SorawataWorks/Tamaro/") + name); }

    TempFolder home;
    // Names with their former values, filled by SaveEnvironment and put back by TearDown.
    std::vector<std::pair<std::string, std::string>> savedEnvironment;
    MessageBoxHandler previousHandler = nullptr;
    CallLog calls;
    FakeScriptServices script{calls};
    FakeGameDataServices gameData{calls};
    // The player's answer to the notice after an unclean end.
    int emergencyChoice = 1;
    // Neither 0 nor 1, so a test expecting 0 also fails when no notice was answered.
    DWORD safetyQuitAfterChoice = 0xFFFFFFFF;
    // Answers the dialogs by what they contain. One with the tab control is the launcher, whose
    // start button is pressed by a timer; another gets emergencyChoice at once. The setting is
    // read straight after that click, before WinMain goes on, which shows whether the click itself
    // cleared the mark.
    ScriptedDialogHost dialogs{[this](HWND dialog) {
        // The launcher's start button is pressed once the archives are in.
        if (GetDlgItem(dialog, IDC_TABS) != nullptr) {
            SetTimer(dialog, kPressStartTimer, 10, PressStartOnceEnabled);
            return;
        }
        platform::ClickDlgButton(dialog, emergencyChoice);
        safetyQuitAfterChoice = RegReadDword("main", "SafetyQuit");
    }};
};

// A start script that begins a story scene, and sends the process a signal
// when given one.
struct StartsStory : FakeScriptServices {
    // A signal of 0 means none is sent.
    explicit StartsStory(CallLog& calls, int signal = 0) : FakeScriptServices(calls), signal(signal) {}
    int RunScriptAtLabel(const char*, const char*, int) override
    {
        // The mode is set before the signal, so a quit signal meets a game that is already in its
        // story, and the loop has a scene to update in each frame.
        g_GameMode = MODE_ADV;
        if (signal != 0)
            raise(signal);
        return 1;
    }
    int signal;
};

// A start script that puts up the notepad disguise, types into it and sends
// the process SIGTERM.
struct TypesAMemo : FakeScriptServices {
    using FakeScriptServices::FakeScriptServices;
    int RunScriptAtLabel(const char*, const char*, int) override
    {
        // Type 1 makes ToggleDisguise put up the notepad, which the cast below confirms.
        g_WindowDisguiseType = 1;
        ToggleDisguise();
        // The cast gives null when there is no disguise or one of another kind. EXPECT does not
        // leave the function, and ASSERT cannot be used in one that returns a value, hence the
        // separate test before the dialog is touched.
        auto* notepad = dynamic_cast<TDISGUISE_NOTEPAD*>(g_Disguise);
        EXPECT_NE(notepad, nullptr);
        if (notepad != nullptr)
            SetDlgItemTextA(notepad->Dialog(), IDC_NOTEPAD_EDIT, "typed");
        // Raised after the text is in the edit field, so the shutdown has something to save.
        raise(SIGTERM);
        return 1;
    }
};

// A start script that moves the game's window and sends the process
// SIGTERM.
struct MovesTheWindow : FakeScriptServices {
    using FakeScriptServices::FakeScriptServices;
    int RunScriptAtLabel(const char*, const char*, int) override
    {
        // The flags make the call ignore the zero size and the null window to insert after, so the
        // position alone changes. The test later looks for 100, 100 in the saved WindowRect.
        SetWindowPos(g_MainWindow, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        raise(SIGTERM);
        return 1;
    }
};

// A quit signal's WM_QUIT stays pending to the end of the program; the test
// takes it, as the process's end would.
bool TakeQuitLeftBehind()
{
    MSG quit;
    // The filter admits WM_QUIT alone, and PM_REMOVE takes it out of the queue. The result says
    // whether a quit was pending; one left there would still be waiting when the next start in
    // this process reads its messages.
    return PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

// A start script that draws from the program's random numbers, as a new
// game's floors and drops do.
struct DrawsNumbers : FakeScriptServices {
    using FakeScriptServices::FakeScriptServices;
    int RunScriptAtLabel(const char*, const char*, int) override
    {
        // Overwritten by each start, so a test that compares two starts must copy the array in
        // between.
        for (uint32_t& draw : draws)
            draw = g_Random.Next();
        return 1;
    }
    std::array<uint32_t, 4> draws{};
};

// Looks for a text from a given position on and returns where it is, so that chained calls check
// the order of lines as well as their presence. After a miss the position is npos, and the calls
// chained to it report a miss too.
size_t Find(const std::string& text, const char* what, size_t from = 0)
{
    size_t at = text.find(what, from);
    EXPECT_NE(at, std::string::npos) << "missing: " << what;
    return at;
}

TEST_F(WinMainTest, StartsInOrderRunsTheStartScriptAndShutsDown)
{
    // The fixture has already set what a command line could ask for, in g_RunOptions.
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);

    const std::string startScript = home.File("program") + "\\script\\start.scb";
    // The list is compared as a whole, so an extra call, a missing one or a changed order fails.
    // The last three entries are the shutdown sequence, which other tests expect alone when a
    // start fails before the script.
    const CallLog expected = {"_InitVar(1)", "LoadVoiceSettings", "InitGameData",
                              "RunScriptAtLabel(" + startScript + ",top,1)", "ResetAdv", "ReleaseScript",
                              "SaveSampleVoices"};
    EXPECT_EQ(calls, expected);
    // Starts at 0 so that the 1 checked below must have been written by the lookup, which tells an
    // archive entry from a loose file.
    int fromArchive = 0;
    EXPECT_TRUE(FindDataFile("bmp\\title.png", nullptr, &fromArchive)) << "the archives were mounted";
    EXPECT_EQ(fromArchive, 1);

    const std::string log = LogText();
    // Each search starts where the one before it matched, so the sections must appear in this
    // order: system information, sound, graphics, input.
    size_t at = Find(log, "[Information]");
    at = Find(log, "Product: Tamaro 1.00", at);
    at = Find(log, "Path: ", at);
    at = Find(log, "[DirectSound]", at);
    at = Find(log, "Sound Driver Name: ", at);
    at = Find(log, "[Direct3D]", at);
    at = Find(log, "[DirectInput]", at);
    // A start sets this mark and an orderly end clears it; a 1 found by the next start brings up
    // the notice.
    EXPECT_EQ(RegReadDword("main", "SafetyQuit"), 0);
    EXPECT_EQ(g_SoundManager, nullptr) << "released at shutdown";
    EXPECT_EQ(g_MusicWindow, nullptr);
    // The notice after an unclean end would have made it one more.
    EXPECT_EQ(dialogs.shownCaptions.size(), kLauncherDialogs) << "only the launcher";
}

TEST_F(WinMainTest, EachStartSeedsTheRandomNumbersAndLogsTheSeed)
{
    // The generator is global, so the test puts back its state at the end.
    const CRandom saved = g_Random;
    // Not handed to WinMain: being built after the fixture's own script fake is enough for its
    // RunScriptAtLabel to be the one called. The other tests with a script of their own work the
    // same way.
    DrawsNumbers startScript{calls};
    g_RunOptions.seed = 7;
    WinMain(nullptr, nullptr, nullptr, 1);
    // Copied now, because the next start writes over draws.
    const std::array<uint32_t, 4> seven = startScript.draws;
    EXPECT_NE(LogText().find("Random seed: 7\r\n"), std::string::npos) << LogText();
    g_Random.Next(); // the generator has moved on before the next start
    WinMain(nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(startScript.draws, seven) << "--seed 7 draws the same numbers again";

    // Headless without --seed starts from 0, as every replay does.
    g_RunOptions.seed.reset();
    WinMain(nullptr, nullptr, nullptr, 1);
    // The log was begun anew by this start, so the line cannot be left over from the runs with
    // seed 7.
    EXPECT_NE(LogText().find("Random seed: 0\r\n"), std::string::npos) << LogText();
    // The expected numbers are drawn here from the same generator, seeded by hand, so the test
    // names no particular values.
    SeedRandom(0);
    std::array<uint32_t, 4> zero{};
    for (uint32_t& draw : zero)
        draw = g_Random.Next();
    EXPECT_EQ(startScript.draws, zero);
    // Without this the test would also pass if the draws took no notice of the seed.
    EXPECT_NE(startScript.draws, seven);
    g_Random = saved;
}

TEST_F(WinMainTest, FirstRunAsksAboutTheNetworkOnceAndKeepsTheAnswer)
{
    // "No" has to be kept as 0 in both settings, and it must count as an answer, so that the
    // second start does not ask.
    g_answer = IDNO;
    WinMain(nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(g_questionsAsked, 1);
    EXPECT_EQ(RegReadDword("main", "ConnectNetwork"), 0);
    DWORD read = 0;
    int32_t autoUpdate = -1;
    // RegReadValue also tells whether the value exists. With autoUpdate starting at -1, the 0
    // below is one that was really stored.
    EXPECT_TRUE(RegReadValue("main", "AutoUpdate", &autoUpdate, 4, &read));
    EXPECT_EQ(autoUpdate, 0);

    // Same home and same settings file: the count stays at 1 because the answer was found there.
    WinMain(nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(g_questionsAsked, 1);
}

TEST_F(WinMainTest, DamagedSettingsLineIsLoggedAndTheRestStillLoads)
{
    home.Write("config/SorawataWorks/Tamaro/registry.txt",
               "[HKEY_CURRENT_USER\\Software\\SorawataWorks\\Tamaro\\main]\n"
               "\"SoundVolume\"=dword:zz\n"
               "\"ConnectNetwork\"=dword:00000001\n"
               "\"AutoUpdate\"=dword:00000000\n");
    WinMain(nullptr, nullptr, nullptr, 1);
    EXPECT_NE(LogText().find("registry.txt: registry line 2"), std::string::npos) << LogText();
    // The damaged line leaves the volume at 9500, while the line after it is still read.
    EXPECT_EQ(g_SoundVolume, 9500);
    EXPECT_EQ(g_ConnectNetwork, 1);
    // Both network settings are in the file, so there is nothing to ask.
    EXPECT_EQ(g_questionsAsked, 0);
}

TEST_F(WinMainTest, MissingPictureArchiveFailsNamingTheFolderAndNoScriptRuns)
{
    // Takes away the archive SetUp wrote; the folder itself stays, so the message can name it.
    std::remove(home.File("program/bmp.pak").c_str());
    // The exit status, the terminal text and the log must be alike in both rounds; only the box
    // depends on whether there is a screen.
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "with a screen");
        g_notices.clear();
        g_RunOptions.headless = headless;
        calls.clear();
        testing::internal::CaptureStderr();
        EXPECT_NE(WinMain(nullptr, nullptr, nullptr, 1), 0);
        const std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_NE(terminal.find("no bmp.pak in " + home.File("program")), std::string::npos) << terminal;
        EXPECT_NE(terminal.find("--data"), std::string::npos) << terminal;
        EXPECT_NE(LogText().find("bmp.pak"), std::string::npos);
        // The shutdown sequence alone: the start failed before the script's variables were set up.
        EXPECT_TRUE(calls == CallLog({"ResetAdv", "ReleaseScript", "SaveSampleVoices"}));
        EXPECT_EQ(g_questionsAsked, 0);
        // A player who started it from the desktop sees a box.
        ASSERT_EQ(g_notices.size(), headless ? 0u : 1u);
        if (!headless) {
            EXPECT_EQ(g_notices[0].first, "エラー");
            EXPECT_NE(g_notices[0].second.find(home.File("program") + " にbmp.pak"), std::string::npos);
            EXPECT_NE(g_notices[0].second.find("--data"), std::string::npos);
        }
    }
}

TEST_F(WinMainTest, DamagedArchiveIsShownAndStopsTheLaterOnesButNotTheGame)
{
    // A cut-short header, the empty file an interrupted download leaves, and
    // one it stopped in the middle of the data: the directory is whole, the
    // entries' data runs past the end.
    std::string noise(20000, '\0');
    // Fills the entry with changing bytes from 0 to 250; i = 0, 1 and 2 give 0, 138 and 25.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + i / 13) % 251);
    // Written outside the program folder, so it is not mounted itself and serves only as the
    // source of the cut copy.
    WriteTestPak(home.File("whole.pak"), {{"bmp\\noise.bin", noise}});
    const std::string whole = home.Read("whole.pak");
    struct Case {
        const char* what;
        std::string contents;
        const char* logged;
        bool headersRefused; // the archives after it are not even opened
    };
    // The first two cases fail while the headers are read, which stops the mounting. The third has
    // a whole directory in its first half, so a.pak fails on its entry's data and the stop line
    // must not be logged.
    const Case cases[] = {
        {"a cut-short header", "PAK", "a.pak: the first header is cut short", true},
        {"an empty file", "", "a.pak", true},
        {"cut in the middle of its data", whole.substr(0, whole.size() / 2),
         "a.pak: the data of \"noise.bin\" runs past the end of the file: the archive is cut short", false},
    };
    // Holds the same entry as bmp.pak. If the title picture were found below, one of the two
    // archives after a.pak would have been used.
    WritePictureArchive("program/c.pak");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home.Write("program/a.pak", c.contents);
        g_notices.clear();
        calls.clear();
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
        const std::string log = LogText();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Comparing the two truth values checks that the line is there when headers are refused
        // and absent otherwise.
        EXPECT_EQ(log.find("MountPacks: stopped at a.pak") != std::string::npos, c.headersRefused) << log;
        EXPECT_FALSE(FindDataFile("bmp\\title.png", nullptr, nullptr)) << "bmp.pak and c.pak come after a.pak";
        EXPECT_FALSE(calls.empty()); // the game went on
        ASSERT_EQ(g_notices.size(), 1u);
        EXPECT_EQ(g_notices[0].first, "エラー");
        // rfind from position 0 can match at the start alone, so this means "begins with".
        EXPECT_EQ(g_notices[0].second.rfind("a.pakを読み込めませんでした。", 0), 0u) << g_notices[0].second;
        EXPECT_NE(g_notices[0].second.find("再インストール"), std::string::npos);
        // The next round rewrites a.pak and mounts again, and its lookup must not be answered by
        // an archive from this one.
        g_PackSet.CloseAll();
    }
}

TEST_F(WinMainTest, UncleanEndIsNoticedAndClearedOnContinue)
{
    // Stands for the log of the run that crashed; the start has to move it to Tamaro.log.1 before
    // it writes its own.
    home.Write("data/SorawataWorks/Tamaro/Tamaro.log", "the crashed run's log\r\n");
    MarkUncleanEnd();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(dialogs.shownCaptions.size(), 1u + kLauncherDialogs) << "the notice, then the launcher";
    EXPECT_EQ(safetyQuitAfterChoice, 0u) << "continuing clears the mark at once";
    EXPECT_EQ(RegReadDword("main", "SafetyQuit"), 0);
    EXPECT_FALSE(calls.empty()); // the game went on
    EXPECT_EQ(home.Read("data/SorawataWorks/Tamaro/Tamaro.log.1").rfind("the crashed run's log\r\n", 0), 0u);
    EXPECT_NE(LogText().find("Product:"), std::string::npos) << "this run's own log";
}

// Two starts: the second keeps the first one's log as Tamaro.log.1.
TEST_F(WinMainTest, EachStartKeepsTheLastRunsLog)
{
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    const std::string first = LogText();
    ASSERT_NE(first.find("Product:"), std::string::npos) << first;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(home.Read("data/SorawataWorks/Tamaro/Tamaro.log.1"), first);
}

TEST_F(WinMainTest, QuitFromTheUncleanEndNoticeEndsBeforeAnythingStarts)
{
    MarkUncleanEnd();
    // Button 2 of the notice quits, where the default of 1 continues.
    emergencyChoice = 2;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    // One dialog, the notice itself: the launcher was never reached.
    EXPECT_EQ(dialogs.shownCaptions.size(), 1u);
    EXPECT_TRUE(calls.empty()) << "not even the shutdown sequence";
    EXPECT_EQ(LogText().find("Product:"), std::string::npos) << "the previous run's log is left for the support mail";
    EXPECT_FALSE(FindDataFile("bmp\\title.png", nullptr, nullptr)) << "no archive was mounted";
    EXPECT_EQ(RegReadDword("main", "SafetyQuit"), 1) << "the next start asks again";
}

// A quit signal before the game has started ends the program at once, as
// the quit button there does, and keeps no answer the player did not give.
TEST_F(WinMainTest, QuitSignalBeforeTheGameStartsEndsItAndKeepsNoAnswer)
{
    // The three places where a start waits for the player, in the order they come up.
    enum class At { Notice, NetworkQuestion, Launcher };
    const struct {
        const char* name;
        At at;
    } cases[] = {
        {"the notice after an unclean end", At::Notice},
        {"the network question", At::NetworkQuestion},
        {"the launcher", At::Launcher},
    };
    const std::string crashedLog = "the crashed run's log\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round begins as a first run. An answer kept from the round before would mean that
        // the network question no longer shows.
        std::filesystem::remove_all(home.File("config"));
        std::filesystem::remove_all(home.File("data"));
        calls.clear();
        g_questionsAsked = 0;
        g_PackSet.CloseAll();
        if (c.at == At::Notice) {
            home.Write("program/doc/emergency.txt", "notice");
            home.Write("data/SorawataWorks/Tamaro/Tamaro.log", crashedLog);
            MarkUncleanEnd();
        }
        // The question is a message box and not a dialog, so its signal goes through
        // AnswerQuestion, while the other two are raised by the host below.
        g_signalAtQuestion = c.at == At::NetworkQuestion;
        // Built after the fixture's host, it receives the dialogs for this round. When the signal
        // belongs elsewhere it presses the start button as usual, which the second start of the
        // network round needs.
        ScriptedDialogHost signalling([&](HWND dialog) {
            const bool notice = GetDlgItem(dialog, IDC_EMERGENCY_TEXT) != nullptr;
            const bool launcher = GetDlgItem(dialog, IDC_TABS) != nullptr;
            if ((c.at == At::Notice && notice) || (c.at == At::Launcher && launcher))
                raise(SIGTERM);
            else if (launcher)
                SetTimer(dialog, kPressStartTimer, 10, PressStartOnceEnabled);
        });

        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
        EXPECT_TRUE(TakeQuitLeftBehind()) << "left behind by the dialog or box it ended";
        // The shutdown calls may be there, but the start script must not have run.
        EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
                                 [](const std::string& call) { return call.rfind("RunScriptAtLabel", 0) == 0; }));
        if (c.at == At::Notice) {
            EXPECT_TRUE(calls.empty()) << "not even the shutdown sequence";
            EXPECT_EQ(LogText(), crashedLog);
            EXPECT_FALSE(std::filesystem::exists(home.File("data/SorawataWorks/Tamaro/Tamaro.log.1")));
            EXPECT_FALSE(FindDataFile("bmp\\title.png", nullptr, nullptr)) << "no archive was mounted";
            EXPECT_EQ(RegReadDword("main", "SafetyQuit"), 1) << "the next start tells of the crash again";
            // The remaining checks are for starts that got past the notice and opened a log of
            // their own.
            continue;
        }
        EXPECT_NE(LogText().find("asked to quit by a signal"), std::string::npos) << LogText();
        EXPECT_EQ(RegReadDword("main", "SafetyQuit"), 0);
        // In this round the network question was answered before the launcher came up, so the
        // checks for a missing answer do not apply.
        if (c.at == At::Launcher)
            continue;
        EXPECT_TRUE(signalling.shownCaptions.empty()) << "the launcher was not shown";
        DWORD read = 0;
        // Has no meaning of its own: the two reads below must fail, because the IDNO the box
        // returned under the signal is not the player's.
        int32_t value = -1;
        EXPECT_FALSE(RegReadValue("main", "ConnectNetwork", &value, 4, &read));
        EXPECT_FALSE(RegReadValue("main", "AutoUpdate", &value, 4, &read));
        g_answer = IDNO;
        WinMain(nullptr, nullptr, nullptr, 1);
        // One question was cut off by the signal and one is answered now.
        EXPECT_EQ(g_questionsAsked, 2) << "the next start asks again";
    }
}

// The notepad disguise is taken down before the window goes, also when a
// quit signal ended the loop: what the player typed is saved. A memo that
// cannot be written is logged, and its box does not wait for the player
// through the end.
TEST_F(WinMainTest, QuitSignalWithTheNotepadUpSavesTheMemo)
{
    g_RunOptions.frames = 100000;
    TypesAMemo startScript{calls};
    const std::string memo = home.File("data/SorawataWorks/Tamaro/memo.txt");
    // The second round puts a folder at the memo's path, so the file cannot be written, whatever
    // rights the user has.
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "memo.txt writable" : "a folder in memo.txt's place");
        ForgetMemo();
        // Removes the file the first round saved as well as a folder, so that create_directories
        // finds the path free.
        std::filesystem::remove_all(memo);
        if (!writable)
            std::filesystem::create_directories(memo);
        g_notices.clear();
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
        if (writable)
            EXPECT_EQ(home.Read("data/SorawataWorks/Tamaro/memo.txt"), "typed");
        else
            EXPECT_NE(LogText().find("The memo cannot be written."), std::string::npos) << LogText();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(g_notices.empty()) << "shown: " << platform::Cp932ToUtf8(g_notices.front().second);
        EXPECT_EQ(RegReadDword("main", "SafetyQuit"), 0);
        EXPECT_TRUE(TakeQuitLeftBehind());
    }
}

// A quit signal keeps what the game's own quit keeps: the window's place
// when windowed, none in full screen.
TEST_F(WinMainTest, QuitSignalKeepsTheWindowsPlaceAsTheGamesOwnQuitDoes)
{
    g_RunOptions.frames = 100000;
    MovesTheWindow startScript{calls};
    for (const bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
        // Otherwise the WindowRect kept by the windowed round would still be there in the
        // full-screen round, which expects none.
        std::filesystem::remove_all(home.File("config"));
        // The mode has to be in the settings file before WinMain opens it.
        ASSERT_TRUE(RegistryUseFile(ConfigFile("registry.txt")));
        RegWriteDword("main", "Fullscreen", fullscreen ? 1 : 0);
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
        RECT kept{};
        DWORD read = 0;
        // Windowed, the value must exist; in full screen it must not.
        EXPECT_EQ(RegReadValue("main", "WindowRect", &kept, sizeof kept, &read) != 0, !fullscreen);
        if (!fullscreen) {
            EXPECT_EQ(read, sizeof kept);
            // The place the start script moved the window to.
            EXPECT_EQ(kept.left, 100);
            EXPECT_EQ(kept.top, 100);
        }
        EXPECT_TRUE(TakeQuitLeftBehind());
    }
}

TEST_F(WinMainTest, StartThatFailsInGoodOrderLeavesNoUncleanEndBehind)
{
    // A main window of the game already exists, so creating it fails after
    // "SafetyQuit" was set.
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    // The class and the title are those of the game's own window.
    windowClass.lpszClassName = "Tamaro";
    RegisterClassExA(&windowClass);
    HWND existing = CreateWindowExA(0, "Tamaro", "Tamaro", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(existing, nullptr);

    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    // Destroyed before the checks, so a failure there cannot leave a window that would stop the
    // starts of later tests.
    DestroyWindow(existing);
    EXPECT_EQ(RegReadDword("main", "SafetyQuit"), 0);
    EXPECT_TRUE(calls == CallLog({"ResetAdv", "ReleaseScript", "SaveSampleVoices"}));
}

TEST_F(WinMainTest, SecondCopyLeavesTheFirstOnesLogAlone)
{
    home.Write("data/SorawataWorks/Tamaro/Tamaro.log", "first copy's log\r\n");
    // The test holds the lock itself, as a first copy would for as long as it runs.
    platform::InstanceLock first(ConfigFile("instance.lock"));
    ASSERT_TRUE(first.IsHeld());
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("already running"), std::string::npos);
    // A second copy must give up before it moves or opens the log, since the first may still be
    // writing to it.
    EXPECT_EQ(LogText(), "first copy's log\r\n");
    EXPECT_TRUE(calls.empty());
}

// Only a lock that a running copy holds means "already running"; a lock
// that cannot be made ends the start with its path, the error and a
// non-zero status. (Tests run as root, so files in the way stand in for
// folders that cannot be written.)
TEST_F(WinMainTest, ALockThatCannotBeTakenIsToldApart)
{
    home.Write("data/SorawataWorks/Tamaro/Tamaro.log", "earlier log\r\n");
    // Each case names what is in the way, the exit status and the text for the terminal. A null
    // arrange means that nothing is in the way and the lock is held by another instance.
    const struct {
        const char* name;
        void (*arrange)(const TempFolder& home);
        int status;
        const char* told;
    } cases[] = {
        {"config folder under a file", [](const TempFolder& h) { h.Write("config/SorawataWorks", "a file"); }, 1,
         "SorawataWorks/Tamaro/instance.lock cannot open: Not a directory"},
        {"lock is a folder",
         [](const TempFolder& h) { std::filesystem::create_directories(h.File("config/SorawataWorks/Tamaro/instance.lock")); },
         1, "instance.lock cannot open: Is a directory"},
        {"held by a running copy", nullptr, 0, "the game is already running"},
    };
    for (const auto& c : cases) {
        // The first case leaves a file where the config folder's subfolder belongs; it has to go
        // before the next arrangement.
        std::filesystem::remove_all(home.File("config"));
        if (c.arrange != nullptr)
            c.arrange(home);
        // Stays empty unless the case needs a running copy. It lives to the end of the round, so
        // the lock is held during WinMain and released afterwards.
        std::optional<platform::InstanceLock> running;
        if (c.arrange == nullptr)
            running.emplace(ConfigFile("instance.lock"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), c.status) << c.name;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(c.told), std::string::npos) << c.name << ": " << told;
        // In all three cases the start ends before the log is touched.
        EXPECT_EQ(LogText(), "earlier log\r\n") << c.name;
        EXPECT_TRUE(calls.empty()) << c.name;
    }
}

TEST_F(WinMainTest, FramesRunHeadlessWithTheFixedStep)
{
    FakeFrameHost host{calls};
    g_RunOptions.frames = 4;
    StartsStory story{calls};
    WinMain(nullptr, nullptr, nullptr, 1);
    std::vector<std::string> steps;
    // Other calls come between the updates, so the steps are picked out by their prefix.
    for (const auto& call : calls)
        if (call.rfind("AdvUpdate", 0) == 0)
            steps.push_back(call);
    // One entry for each of the 4 frames. The first has no earlier frame to measure from and gets
    // the smallest step; the others get 1/60 of a second, 0.016667, however fast the test runs.
    const std::vector<std::string> expected = {"AdvUpdate(min)", "AdvUpdate(0.016667)", "AdvUpdate(0.016667)",
                                               "AdvUpdate(0.016667)"};
    EXPECT_EQ(steps, expected);
}

TEST_F(WinMainTest, QuitSignalEndsTheLoopAsTheGamesOwnQuitDoes)
{
    FakeFrameHost host{calls};
    g_RunOptions.frames = 100000;
    StartsStory story{calls, SIGTERM};
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 1), 0);
    // A few frames may still run after the signal; without it there would be nearly 100000.
    EXPECT_LT(std::count(calls.begin(), calls.end(), "AdvUpdate(0.016667)"), 10);
    EXPECT_EQ(calls.back(), "SaveSampleVoices") << "the shutdown sequence ran";
    EXPECT_EQ(RegReadDword("main", "SafetyQuit"), 0);
    EXPECT_NE(LogText().find("asked to quit by a signal"), std::string::npos);
    EXPECT_TRUE(TakeQuitLeftBehind());
}

} // namespace
