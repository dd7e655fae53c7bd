#include "shell/disguise/BossKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/DIApplication.h"
#include "engine/sound/DirectSound.h"
#include "engine/system/Clock.h"
#include "engine/system/Registry.h"
#include "platform/dinput/InputFeed.h"
#include "platform/dinput/VirtualPad.h"
#include "platform/os/QuitSignals.h"
#include "platform/os/TextEncoding.h"
#include "platform/qt/QtDialogHost.h"
#include "platform/qt/QtScreen.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Focus.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Menus.h"
#include "platform/win32/SystemParameters.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/TrayIcon.h"
#include "shell/DisplayMode.h"
#include "shell/FrameTick.h"
#include "shell/InputDevices.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/TypedWord.h"
#include "core/Disguise.h"
#include "core/DialogMode.h"
#include "core/GameMode.h"
#include "core/MusicPlayer.h"
#include "core/Settings.h"
#include "shell/disguise/Memo.h"
#include "shell/disguise/NotepadDisguise.h"
#include "shell/disguise/TrayDisguise.h"
#include "shell/resources/DisguiseResources.h"
#include "tests/support/DataFolders.h"
#include "tests/support/DesktopRecorder.h"
#include "tests/support/FakeServices.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

constexpr int kBlack = 0;
constexpr int kNotepad = 1;
constexpr int kTray = 2;
constexpr LONG kGameMasterCap = -1500;
constexpr int kGameMusicCap = 7000;

// The player's answers to the questions, in order (No when none is left),
// and the questions asked.
std::deque<int> g_answers;
std::vector<std::string> g_questions;

// Called as each question is asked, before it is answered.
std::function<void()> g_onQuestion;

int AnswerQuestion(HWND, const char* text, const char*, UINT)
{
    g_questions.push_back(text);
    if (g_onQuestion)
        g_onQuestion();
    if (g_answers.empty())
        return IDNO;
    const int answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

class RefusingTray final : public platform::TrayHost {
public:
    bool Add(const NOTIFYICONDATAA&) override { return false; }
    void Remove(HWND, UINT) override {}
};

class BossKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegistryUseFile(folders.root.File("registry.txt")));
        ResetFrameGlobals();
        ResetSettingsToDefaults();
        ForgetMemo();
        g_answers.clear();
        g_questions.clear();
        SetMessageBoxHandler(AnswerQuestion);
        g_MainWindow = CreateMainWindow(nullptr);
        ASSERT_NE(g_MainWindow, nullptr);
        ASSERT_EQ(CreateDirectSound(g_MainWindow, nullptr), DS_OK);
        g_SoundManager->SetMasterVolume(kGameMasterCap);
        SetMusicVolumeCap(kGameMusicCap);
        accelerators = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_ACCELERATORS));
    }
    void TearDown() override
    {
        RemoveDisguise();
        DeleteDirectSound();
        SetMusicVolumeCap(10000);
        HWND window = g_MainWindow;
        g_MainWindow = nullptr;
        if (IsWindow(window))
            DestroyWindow(window);
        DestroyMenu(g_MainMenu);
        g_MainMenu = nullptr;
        MSG drained;
        while (PeekMessageA(&drained, nullptr, 0, 0, PM_REMOVE)) {
        }
        SetMessageBoxHandler(nullptr);
        ResetFrameGlobals();
        g_Windowed = 1;
    }

    void UseKind(int kind) { g_WindowDisguiseType = kind; }

    // F1 as the player presses it: the accelerator makes it command 41001.
    void PressF1(std::deque<int> answers = {})
    {
        g_answers = std::move(answers);
        const MSG key{g_MainWindow, WM_KEYDOWN, VK_F1, 0, 0, {}};
        ASSERT_TRUE(TranslateAcceleratorA(g_MainWindow, accelerators, &key));
    }

    void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }

    std::string Title() const
    {
        char title[256] = "";
        GetWindowTextA(g_MainWindow, title, sizeof title);
        return title;
    }

    HWND NotepadDialog() const
    {
        auto* notepad = dynamic_cast<TDISGUISE_NOTEPAD*>(g_Disguise);
        return notepad != nullptr ? notepad->Dialog() : nullptr;
    }

    void ExpectGameSound() const
    {
        EXPECT_EQ(g_SoundManager->GetMasterVolume(), kGameMasterCap);
        EXPECT_EQ(GetMusicVolumeCap(), kGameMusicCap);
    }
    void ExpectMuted() const
    {
        EXPECT_EQ(g_SoundManager->GetMasterVolume(), -10000);
        EXPECT_EQ(GetMusicVolumeCap(), 0);
    }

    DataFolders folders;
    HACCEL accelerators = nullptr;
};

TEST_F(BossKeyTest, F1ShowsTheBlackScreenAndAsksBeforeRestoring)
{
    UseKind(kBlack);
    const std::string gameTitle = Title();
    const HMENU gameMenu = CreateMenu(); // the windowed game's menu bar
    SetMenu(g_MainWindow, gameMenu);
    PressF1();
    EXPECT_TRUE(IsBlackDisguiseUp());
    EXPECT_TRUE(g_questions.empty());
    EXPECT_EQ(Title(), "");
    EXPECT_EQ(GetMenu(g_MainWindow), nullptr) << "the game's menu bar is hidden with the rest";
    ExpectMuted();

    PressF1({IDNO});
    EXPECT_EQ(g_questions, std::vector<std::string>{"戻しますか？"});
    EXPECT_TRUE(IsBlackDisguiseUp());
    ExpectMuted();

    PressF1({IDYES});
    EXPECT_FALSE(IsBlackDisguiseUp());
    EXPECT_EQ(g_FramesSuspended, 0);
    EXPECT_EQ(Title(), gameTitle);
    EXPECT_EQ(GetMenu(g_MainWindow), gameMenu);
    SetMenu(g_MainWindow, nullptr);
    DestroyMenu(gameMenu);
    ExpectGameSound();
}

// In full screen the game's menu bar shows only while the pointer is on the
// top row. No disguise shows it, however it was started (F1, or ボスキー from
// that bar), and after it the full screen is as before: the bar hidden until
// the pointer comes to the top row again, no dialog bracket left open.
TEST_F(BossKeyTest, NoDisguiseShowsTheFullScreensMenuBar)
{
    g_Windowed = 0;
    g_FullScreenDisguiseType = kBlack;
    const auto pointerAt = [](int y) {
        SendMessageA(g_MainWindow, WM_MOUSEMOVE, 0, MAKELONG(200, static_cast<WORD>(y)));
    };
    const struct {
        const char* way;
        bool fromTheBar;
    } cases[] = {{"F1", false}, {"ボスキー from the menu bar", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        if (c.fromTheBar) {
            pointerAt(0);
            ASSERT_EQ(GetMenu(g_MainWindow), g_MainMenu);
            SendMessageA(g_MainWindow, WM_COMMAND, ID_BOSS_KEY, 0);
        } else {
            PressF1();
        }
        ASSERT_TRUE(IsBlackDisguiseUp());
        EXPECT_EQ(GetMenu(g_MainWindow), nullptr);
        pointerAt(0);
        EXPECT_EQ(GetMenu(g_MainWindow), nullptr) << "the pointer on the top row over the disguise";
        PressF1({IDYES});
        ASSERT_FALSE(IsBlackDisguiseUp());
        EXPECT_EQ(GetMenu(g_MainWindow), nullptr) << "after the disguise";
        EXPECT_FALSE(IsFullscreenMenuShown());
        EXPECT_EQ(g_DialogModeDepth, 0);
        pointerAt(0);
        EXPECT_EQ(GetMenu(g_MainWindow), g_MainMenu) << "the top row shows the bar again";
        pointerAt(100);
        EXPECT_EQ(GetMenu(g_MainWindow), nullptr);
    }
}

TEST_F(BossKeyTest, WhileDisguisedTheGameHoldsItsInputStoryAndPresents)
{
    CallLog calls;
    FakeFrameHost host{calls};
    FakeScriptServices script{calls};
    std::vector<double> advSteps;
    script.onAdvUpdate = [&](double step) { advSteps.push_back(step); };
    g_GameMode = MODE_ADV;

    const struct {
        int kind;
        bool presents;
    } cases[] = {{kBlack, true}, {kNotepad, false}, {kTray, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        UseKind(c.kind);
        PressF1();
        ASSERT_TRUE(IsBlackDisguiseUp());
        calls.clear();
        advSteps.clear();
        FrameTick(1);
        for (double step : advSteps)
            EXPECT_EQ(step, 0.0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Present"), c.presents ? 1 : 0);
        // The pause key is the game's: it changes nothing now.
        SendMessageA(g_MainWindow, WM_KEYDOWN, VK_PAUSE, 0);
        EXPECT_EQ(g_FramesSuspended, 1);
        PressF1({IDYES});
        EXPECT_FALSE(IsBlackDisguiseUp());
    }
}

// The pixels of the main window class's icon, or of an icon resource.
const uint32_t* ClassIconPixels()
{
    IconResource picture{};
    return platform::GetIconPicture(reinterpret_cast<HICON>(GetClassLongPtrA(g_MainWindow, GCLP_HICON)), &picture)
               ? picture.pixels
               : nullptr;
}
const uint32_t* ResourcePixels(WORD id)
{
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, 0));
    IconResource picture{};
    const bool known = platform::GetIconPicture(icon, &picture);
    DestroyIcon(icon);
    return known ? picture.pixels : nullptr;
}

TEST_F(BossKeyTest, TheSettingsChooseTheDisguise)
{
    HMENU gameMenu = GetMenu(g_MainWindow);
    const ULONG_PTR gameIcon = GetClassLongPtrA(g_MainWindow, GCLP_HICON);
    UseKind(kNotepad);
    PressF1();
    ASSERT_NE(NotepadDialog(), nullptr);
    EXPECT_EQ(Title(), kNotepadTitle);
    EXPECT_NE(GetMenu(g_MainWindow), gameMenu);
    ASSERT_NE(ResourcePixels(IDI_NOTEPAD), nullptr);
    EXPECT_EQ(ClassIconPixels(), ResourcePixels(IDI_NOTEPAD)) << "the window shows the notepad's icon";
    PressF1({IDYES});
    EXPECT_EQ(GetMenu(g_MainWindow), gameMenu);
    EXPECT_EQ(GetClassLongPtrA(g_MainWindow, GCLP_HICON), gameIcon);

    UseKind(kBlack);
    PressF1();
    EXPECT_EQ(ClassIconPixels(), ResourcePixels(IDI_DISGUISE));
    PressF1({IDYES});
    EXPECT_EQ(GetClassLongPtrA(g_MainWindow, GCLP_HICON), gameIcon);

    UseKind(kTray);
    PressF1();
    EXPECT_NE(dynamic_cast<TDISGUISE_HIDE*>(g_Disguise), nullptr);
    EXPECT_FALSE(IsWindowVisible(g_MainWindow));
    ASSERT_EQ(platform::ShownTrayIcons().size(), 1u);
    EXPECT_EQ(platform::ShownTrayIcons()[0].uCallbackMessage, WM_DISGUISE_TRAY);
    // A click on the icon asks, and Yes brings the window back.
    g_answers = {IDYES};
    ASSERT_TRUE(platform::ClickTrayIcon(g_MainWindow, 1, WM_LBUTTONUP));
    Pump();
    EXPECT_FALSE(IsBlackDisguiseUp());
    EXPECT_TRUE(IsWindowVisible(g_MainWindow));
    EXPECT_TRUE(platform::ShownTrayIcons().empty());
    ExpectGameSound();
}

// The full-screen notepad runs its own loop: F1 returns only once it is put
// away, and what the player does meanwhile is handled inside it.
TEST_F(BossKeyTest, TheFullScreenNotepadRunsUntilItIsPutAway)
{
    g_Windowed = 0;
    g_FullScreenDisguiseType = kNotepad;
    const int dialogModeDepth = g_DialogModeDepth;
    // F1 twice while it is up: No keeps it, Yes puts it away.
    PostMessageA(g_MainWindow, WM_COMMAND, ID_BOSS_KEY, 0);
    PostMessageA(g_MainWindow, WM_COMMAND, ID_BOSS_KEY, 0);
    PressF1({IDNO, IDYES});
    EXPECT_EQ(g_questions, (std::vector<std::string>{"戻しますか？", "戻しますか？"}));
    EXPECT_EQ(g_Disguise, nullptr);
    EXPECT_FALSE(IsBlackDisguiseUp());
    EXPECT_EQ(g_DialogModeDepth, dialogModeDepth);
    ExpectGameSound();

    // Closing the game from it ends the loop and the game.
    g_questions.clear();
    PostMessageA(g_MainWindow, WM_CLOSE, 0, 0);
    PressF1({IDYES});
    EXPECT_EQ(g_questions, std::vector<std::string>{"終了しますか？"});
    EXPECT_EQ(g_Disguise, nullptr);
    EXPECT_FALSE(IsWindow(g_MainWindow));
    g_Windowed = 1;
}

// The player visits another program and comes back to the full-screen
// notepad, which keeps that activation from the game. Put away, the notepad
// leaves the game with the activation its window has: shown, running, the
// keyboard and pad acquired, a held key read held and the game's time moving.
TEST_F(BossKeyTest, PuttingTheNotepadAwayGivesTheGameTheActivationItMissed)
{
    platform::VirtualPad pad;
    ASSERT_TRUE(pad.IsAttached());
    OpenInputDevices(nullptr, g_MainWindow);
    ASSERT_NE(g_DIApplication, nullptr);
    ASSERT_NE(g_DIApplication->pad, nullptr);
    g_Windowed = 0;
    g_FullScreenDisguiseType = kNotepad;
    platform::PostInputMessage(g_MainWindow, WM_ACTIVATEAPP, FALSE, 0);
    platform::PostInputMessage(g_MainWindow, WM_ACTIVATEAPP, TRUE, 0);
    PostMessageA(g_MainWindow, WM_COMMAND, ID_BOSS_KEY, 0);
    PressF1({IDYES});
    ASSERT_EQ(g_Disguise, nullptr);
    EXPECT_FALSE(IsIconic(g_MainWindow));
    EXPECT_EQ(g_AppActive, 1);
    EXPECT_EQ(g_FramesSuspended, 0);
    BYTE keys[256];
    DIJOYSTATE2 padState{};
    EXPECT_EQ(g_DIApplication->keyboard->GetDeviceState(sizeof keys, keys), DI_OK) << "the keyboard is acquired";
    EXPECT_EQ(g_DIApplication->pad->GetDeviceState(sizeof padState, &padState), DI_OK) << "the pad is acquired";

    CallLog calls;
    FakeFrameHost host{calls};
    FakeScriptServices script{calls};
    double lastStep = 0.0;
    script.onAdvUpdate = [&](double step) { lastStep = step; };
    g_GameMode = MODE_ADV;
    UseManualClock(100.0);
    platform::FeedInputMessage(WM_KEYDOWN, VK_UP, static_cast<LPARAM>(DIK_UP & 0x7F) << 16 | 1 << 24);
    FrameTick(1);
    AdvanceManualClock(0.05);
    FrameTick(1);
    UseRealClock();
    PollInput();
    EXPECT_EQ(g_DIApplication->keys[DIK_UP], 0x80);
    EXPECT_GT(lastStep, 0.04) << "the game's time moves";
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
    CloseInputDevices();
    g_Windowed = 1;
}

// F1 that reaches the game's window while the full-screen notepad is up
// (before the notepad has taken the keyboard back) is the boss key still.
TEST_F(BossKeyTest, TheFullScreenNotepadHearsF1OnTheGamesWindow)
{
    g_Windowed = 0;
    g_FullScreenDisguiseType = kNotepad;
    static UINT_PTR giveUp = 0;
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        PostMessageA(g_MainWindow, WM_KEYDOWN, VK_F1, 0);
        // A lost key must not leave the notepad's loop running.
        giveUp = SetTimer(nullptr, 0, 2000, [](HWND, UINT, UINT_PTR late, DWORD) {
            KillTimer(nullptr, late);
            RemoveDisguise();
        });
    });
    PressF1({IDYES});
    KillTimer(nullptr, giveUp);
    EXPECT_EQ(g_questions, std::vector<std::string>{"戻しますか？"});
    EXPECT_EQ(g_Disguise, nullptr);
}

// A quit signal while the disguise asks "戻しますか？" or "終了しますか？"
// is no answer: nothing is restored or closed and no box asks again. The
// game's loop ends on the quit; the full-screen notepad's own loop ends
// first, saving what was typed.
TEST_F(BossKeyTest, AQuitSignalAtTheQuestionAnswersNothing)
{
    const struct {
        const char* name;
        int kind;
        bool fullscreen;
        UINT asking; // what asks: the boss key or closing the window
    } cases[] = {
        {"black, 戻しますか？", kBlack, false, WM_COMMAND},
        {"black, 終了しますか？", kBlack, false, WM_CLOSE},
        {"notepad, 戻しますか？", kNotepad, false, WM_COMMAND},
        {"notepad, 終了しますか？", kNotepad, false, WM_CLOSE},
        {"full-screen notepad, 戻しますか？", kNotepad, true, WM_COMMAND},
        {"full-screen notepad, 終了しますか？", kNotepad, true, WM_CLOSE},
    };
    ScriptedDialogHost dialogs([](HWND dialog) {
        if (GetDlgItem(dialog, IDC_QUESTION_TEXT) != nullptr)
            raise(SIGTERM);
        else
            SetDlgItemTextA(dialog, IDC_NOTEPAD_EDIT, "typed");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetMemo();
        std::filesystem::remove(folders.Documents("memo.txt"));
        platform::CatchQuitSignals();
        g_Windowed = c.fullscreen ? 0 : 1;
        g_WindowDisguiseType = g_FullScreenDisguiseType = c.kind;
        const WPARAM command = c.asking == WM_COMMAND ? ID_BOSS_KEY : 0;
        if (c.fullscreen) {
            // Asked inside the notepad's own loop, which F1 runs.
            PostMessageA(g_MainWindow, c.asking, command, 0);
            PressF1({IDYES});
            EXPECT_EQ(g_Disguise, nullptr) << "the notepad's loop ended on the quit";
            EXPECT_EQ(folders.root.Read("data/SorawataWorks/Tamaro/memo.txt"), "typed");
        } else {
            PressF1();
            g_answers = {IDYES};
            SendMessageA(g_MainWindow, c.asking, command, 0);
            EXPECT_NE(g_Disguise, nullptr);
        }
        EXPECT_TRUE(g_questions.empty()) << g_questions.front();
        EXPECT_TRUE(IsWindow(g_MainWindow));
        MSG message;
        EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "left for the game's loop";
        RemoveDisguise();
        g_questions.clear();
    }
    g_Windowed = 1;
}

TEST_F(BossKeyTest, AFailedTrayOrNotepadFallsBackToTheBlackScreen)
{
    RegisterDisguiseResources();
    RefusingTray refusing;
    platform::SetTrayHost(&refusing);
    // Hidden and shown again, a window loses its place to the window
    // manager, and a full-screen one is minimised as the program loses the
    // keyboard: the window stays up throughout.
    DesktopRecorder desktop;
    platform::SetScreenBackend(&desktop);
    UseKind(kTray);
    PressF1();
    platform::SetScreenBackend(nullptr);
    platform::SetTrayHost(nullptr);
    EXPECT_NE(dynamic_cast<TDISGUISE_BLACK*>(g_Disguise), nullptr);
    EXPECT_TRUE(IsWindowVisible(g_MainWindow));
    EXPECT_EQ(std::count(desktop.hidden.begin(), desktop.hidden.end(), g_MainWindow), 0)
        << "the window was hidden for an icon the desktop could not show";
    ExpectMuted();
    PressF1({IDYES});
    ExpectGameSound();

    HMENU gameMenu = GetMenu(g_MainWindow);
    UseKind(kNotepad);
    PressF1();
    const DialogTemplate* notepad = platform::GetDialogTemplate(NotepadDialog());
    PressF1({IDYES});
    RegisterDialogResource(IDD_NOTEPAD_WINDOW, nullptr);
    PressF1();
    RegisterDialogResource(IDD_NOTEPAD_WINDOW, notepad);
    EXPECT_NE(dynamic_cast<TDISGUISE_BLACK*>(g_Disguise), nullptr);
    EXPECT_EQ(GetMenu(g_MainWindow), nullptr) << "the black screen's own: no menu bar";
    PressF1({IDYES});
    EXPECT_EQ(GetMenu(g_MainWindow), gameMenu) << "the notepad gave the game's back before it";
    ExpectGameSound();
}

TEST_F(BossKeyTest, TheTrayMenuRestoresOrEndsTheGame)
{
    UseKind(kTray);
    PressF1();
    static std::vector<UINT> offered;
    platform::SetPopupMenuHandler([](HMENU menu, int, int, HWND) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            offered.push_back(GetMenuItemID(menu, i));
    });
    ASSERT_TRUE(platform::ClickTrayIcon(g_MainWindow, 1, WM_RBUTTONUP));
    Pump();
    platform::SetPopupMenuHandler(nullptr);
    EXPECT_EQ(offered, (std::vector<UINT>{ID_TRAY_RESTORE, 0, ID_TRAY_QUIT}));

    // Ending from the hidden window asks first; No leaves everything as it is.
    SendMessageA(g_MainWindow, WM_COMMAND, ID_TRAY_QUIT, 0);
    EXPECT_EQ(g_questions, std::vector<std::string>{"終了しますか？"});
    EXPECT_EQ(platform::ShownTrayIcons().size(), 1u);
    SendMessageA(g_MainWindow, WM_COMMAND, ID_TRAY_QUIT, 0);
    EXPECT_EQ(platform::ShownTrayIcons().size(), 1u);
    g_answers = {IDYES};
    SendMessageA(g_MainWindow, WM_COMMAND, ID_TRAY_QUIT, 0);
    EXPECT_TRUE(platform::ShownTrayIcons().empty());
    HWND window = g_MainWindow;
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsBlackDisguiseUp());
}

// The notepad on Qt's offscreen platform: real widgets and the keyboard's
// real destination (the window that has it), no display. The screen is
// larger than the game, as most are: full screen stretches the game over it.
class NotepadOnScreenTest : public BossKeyTest {
protected:
    static constexpr RECT kScreen{0, 0, 1600, 1200}; // as screen.json below

    void SetUp() override
    {
        // The offscreen screen's size stays after it closes: put back.
        screenWidth = GetSystemMetrics(SM_CXSCREEN);
        screenHeight = GetSystemMetrics(SM_CYSCREEN);
        folders.root.Write("screen.json",
                           R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 1600, "height": 1200}]})");
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + folders.root.File("screen.json")).c_str(), 1);
        ASSERT_TRUE(platform::StartScreen());
        BossKeyTest::SetUp();
        UseKind(kNotepad);
        CheckTypedWord(nullptr);
        Pump();
    }
    void TearDown() override
    {
        BossKeyTest::TearDown();
        platform::StopScreen();
        unsetenv("QT_QPA_PLATFORM");
        platform::SetScreenMetrics(screenWidth, screenHeight);
    }

    int screenWidth = 0;
    int screenHeight = 0;

    void Type(const std::string& text)
    {
        EXPECT_TRUE(platform::TypeOnScreen(text)) << "no window has the keyboard";
        Pump();
    }
    std::string Memo() const
    {
        char text[256] = "";
        GetDlgItemTextA(NotepadDialog(), IDC_NOTEPAD_EDIT, text, sizeof text);
        return text;
    }

    // How the player answers a shown question: a button pressed at once, or
    // a mouse click that the question's loop has yet to deliver.
    using Answering = bool (*)(HWND question, int id);

    // F1 again with the question up on the screen: whileAsked looks at it
    // before the player answers.
    void PressF1Answering(int answer, const std::function<void(HWND question)>& whileAsked,
                          Answering answering = platform::qt::PressShownButton)
    {
        g_answer = answer;
        g_whileAsked = whileAsked;
        g_answering = answering;
        g_asked = false;
        g_waits = 0;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerShownQuestion);
        PressF1();
        Pump();
        KillTimer(nullptr, timer);
        EXPECT_TRUE(g_asked);
        EXPECT_LT(g_waits, kMostWaits) << "the answer never reached the question";
    }

    // The full-screen notepad keeps F1 inside its own loop until it is put
    // away: what the player does meanwhile runs in that loop.
    void PressF1WhileUp(const std::function<void()>& player)
    {
        g_player = player;
        SetTimer(nullptr, 0, 20, RunPlayer);
        PressF1();
    }

private:
    static void RunPlayer(HWND, UINT, UINT_PTR timer, DWORD)
    {
        KillTimer(nullptr, timer);
        g_player();
        // A player stopped short by a failed step must not leave the loop
        // running.
        if (g_Disguise != nullptr)
            RemoveDisguise();
    }

    // The question is up once its No button has the keyboard. Answered and
    // still up after a while, it is put away with No so the test goes on.
    static void AnswerShownQuestion(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND focus = GetFocus();
        HWND question = focus != nullptr ? GetParent(focus) : nullptr;
        if (question == nullptr || GetDlgItem(question, IDNO) != focus)
            return;
        if (g_asked) {
            if (++g_waits == kMostWaits)
                platform::qt::PressShownButton(question, IDNO);
            return;
        }
        g_asked = true;
        g_whileAsked(question);
        EXPECT_TRUE(g_answering(question, g_answer));
    }

    static constexpr int kMostWaits = 50;
    static inline std::function<void()> g_player;
    static inline int g_answer = IDNO;
    static inline std::function<void(HWND)> g_whileAsked;
    static inline Answering g_answering = nullptr;
    static inline bool g_asked = false;
    static inline int g_waits = 0;
};

TEST_F(NotepadOnScreenTest, TheNotepadTakesTheKeysAndItsQuestionIsTitledAsIt)
{
    PressF1();
    Pump();
    ASSERT_NE(NotepadDialog(), nullptr);
    EXPECT_TRUE(platform::qt::HasKeyboardFocus(NotepadDialog(), IDC_NOTEPAD_EDIT));
    Type("abc");
    EXPECT_EQ(Memo(), "abc");
    EXPECT_STREQ(g_TypedChars, "") << "the game behind the notepad hears none of it";

    // No keeps the notepad, with the keyboard back in it.
    PressF1Answering(IDNO, [](HWND question) {
        EXPECT_EQ(platform::Utf8ToCp932(platform::qt::ShownDialogTitle(question)), kNotepadTitle);
        EXPECT_TRUE(platform::qt::HasKeyboardFocus(question, IDNO)) << "No is the answer Enter gives";
    });
    ASSERT_NE(NotepadDialog(), nullptr);
    EXPECT_TRUE(platform::qt::HasKeyboardFocus(NotepadDialog(), IDC_NOTEPAD_EDIT));
    Type("d");
    EXPECT_EQ(Memo(), "abcd");

    // Yes gives the game its keyboard back.
    PressF1Answering(IDYES, [](HWND) {});
    EXPECT_EQ(g_Disguise, nullptr);
    Type("z");
    EXPECT_STREQ(g_TypedChars, "z");
}

// The player answers with the mouse: the click reaches the question through
// the loop it runs, inside the game's loop in a window and inside the
// notepad's own loop over the full-screen game.
TEST_F(NotepadOnScreenTest, TheQuestionIsAnsweredWithTheMouse)
{
    const auto noLook = [](HWND) {};
    PressF1();
    Pump();
    ASSERT_NE(NotepadDialog(), nullptr);
    PressF1Answering(IDNO, noLook, platform::qt::ClickShownControl);
    EXPECT_NE(NotepadDialog(), nullptr) << "No keeps the notepad";
    PressF1Answering(IDYES, noLook, platform::qt::ClickShownControl);
    EXPECT_EQ(g_Disguise, nullptr);

    g_Windowed = 0;
    g_FullScreenDisguiseType = kNotepad;
    ApplyWindowStyle();
    Pump();
    PressF1WhileUp([&] {
        PressF1Answering(IDNO, noLook, platform::qt::ClickShownControl);
        EXPECT_NE(NotepadDialog(), nullptr) << "No keeps the full-screen notepad";
        PressF1Answering(IDYES, noLook, platform::qt::ClickShownControl);
    });
    EXPECT_EQ(g_Disguise, nullptr);
}

void ExpectSameRect(const RECT& actual, const RECT& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

// Over the full-screen game the notepad covers the whole screen the game is
// stretched over, its frame and memo on it, and stays in front with the
// keyboard: through its question, and when the desktop hands the keyboard
// to the game's window.
TEST_F(NotepadOnScreenTest, TheFullScreenNotepadCoversTheScreenAndKeepsTheKeys)
{
    g_Windowed = 0;
    g_FullScreenDisguiseType = kNotepad;
    ApplyWindowStyle();
    Pump();
    RECT shown{};
    ASSERT_TRUE(platform::qt::ShownFrameRect(g_MainWindow, &shown));
    ExpectSameRect(shown, kScreen);

    PressF1WhileUp([this] {
        RECT frame{};
        ASSERT_TRUE(platform::qt::ShownFrameRect(NotepadDialog(), &frame));
        ExpectSameRect(frame, kScreen);
        RECT client{};
        RECT memo{};
        ASSERT_TRUE(platform::qt::ShownClientRect(NotepadDialog(), &client));
        ASSERT_TRUE(platform::qt::ShownClientRect(GetDlgItem(NotepadDialog(), IDC_NOTEPAD_EDIT), &memo));
        ExpectSameRect(memo, client);
        EXPECT_TRUE(platform::qt::IsKeptAbove(NotepadDialog(), g_MainWindow));
        EXPECT_TRUE(platform::qt::HasKeyboardFocus(NotepadDialog(), IDC_NOTEPAD_EDIT));
        Type("abc");

        PressF1Answering(IDNO, [this](HWND question) {
            EXPECT_TRUE(platform::qt::IsKeptAbove(question, NotepadDialog()));
        });
        ASSERT_NE(NotepadDialog(), nullptr);
        EXPECT_TRUE(platform::qt::HasKeyboardFocus(NotepadDialog(), IDC_NOTEPAD_EDIT)) << "after No";
        Type("d");

        ASSERT_TRUE(platform::qt::ActivateOnScreen(g_MainWindow));
        Pump();
        EXPECT_TRUE(platform::qt::HasKeyboardFocus(NotepadDialog(), IDC_NOTEPAD_EDIT)) << "after the game's activation";
        Type("e");
        EXPECT_EQ(Memo(), "abcde");
        EXPECT_STREQ(g_TypedChars, "") << "the game under the notepad hears none of it";

        PressF1Answering(IDYES, [](HWND) {});
    });
    EXPECT_EQ(g_Disguise, nullptr);
}

// The notepad edits the memo in the encoding it was written in.
class NotepadMemoTest : public BossKeyTest {
protected:
    std::string MemoPath() const { return folders.Documents("memo.txt"); }
    void WriteMemo(const std::string& bytes) const
    {
        std::filesystem::create_directories(folders.Documents());
        folders.root.Write("data/SorawataWorks/Tamaro/memo.txt", bytes);
        std::filesystem::last_write_time(MemoPath(), kOld);
    }
    std::string ReadMemo() const { return folders.root.Read("data/SorawataWorks/Tamaro/memo.txt"); }
    std::string Shown() const
    {
        char text[1024] = "";
        GetDlgItemTextA(NotepadDialog(), IDC_NOTEPAD_EDIT, text, sizeof text);
        return text;
    }
    void OpenNotepad()
    {
        UseKind(kNotepad);
        PressF1();
        ASSERT_NE(NotepadDialog(), nullptr);
    }

    const std::filesystem::file_time_type kOld = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
};

TEST_F(NotepadMemoTest, MemosAreShownAndWrittenBackInTheirEncoding)
{
    // "メモ" in CP932 and as it is stored in each encoding.
    const std::string memo = "\x83\x81\x83\x82\r\nok";
    const std::string edited = memo + "!";
    const struct {
        const char* name;
        std::string file;
        std::string editedFile;
    } cases[] = {
        {"CP932", memo, edited},
        {"UTF-8", "\xEF\xBB\xBF\xE3\x83\xA1\xE3\x83\xA2\r\nok", "\xEF\xBB\xBF\xE3\x83\xA1\xE3\x83\xA2\r\nok!"},
        {"UTF-16LE", std::string("\xFF\xFE\xE1\x30\xE2\x30\r\0\n\0o\0k\0", 14),
         std::string("\xFF\xFE\xE1\x30\xE2\x30\r\0\n\0o\0k\0!\0", 16)},
        {"UTF-16BE", std::string("\xFE\xFF\x30\xE1\x30\xE2\0\r\0\n\0o\0k", 14),
         std::string("\xFE\xFF\x30\xE1\x30\xE2\0\r\0\n\0o\0k\0!", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetMemo();
        WriteMemo(c.file);
        OpenNotepad();
        EXPECT_EQ(Shown(), memo);
        PressF1({IDYES});
        EXPECT_EQ(ReadMemo(), c.file);
        EXPECT_EQ(std::filesystem::last_write_time(MemoPath()), kOld) << "an unchanged memo is not rewritten";

        OpenNotepad();
        SetDlgItemTextA(NotepadDialog(), IDC_NOTEPAD_EDIT, edited.c_str());
        PressF1({IDYES});
        EXPECT_EQ(ReadMemo(), c.editedFile);
    }
}

TEST_F(NotepadMemoTest, AMemoThatMayBeUtf32IsShownRawAndLeftAlone)
{
    const std::string file("\xFF\xFE\0\0a\0\0\0", 8);
    WriteMemo(file);
    OpenNotepad();
    EXPECT_EQ(Shown(), "\xFF\xFE");
    PressF1({IDYES});
    EXPECT_EQ(ReadMemo(), file);
}

TEST_F(NotepadMemoTest, AMemoThatCannotBeWrittenIsKeptAndReported)
{
    // A folder where the file should be: nothing can replace it.
    std::filesystem::create_directories(MemoPath());
    OpenNotepad();
    EXPECT_EQ(Shown(), "");
    SetDlgItemTextA(NotepadDialog(), IDC_NOTEPAD_EDIT, "keep me");
    PressF1({IDYES});
    ASSERT_EQ(g_questions.size(), 2u);
    EXPECT_NE(g_questions[1].find("memo.txt"), std::string::npos);

    OpenNotepad();
    EXPECT_EQ(Shown(), "keep me");
    PressF1({IDYES});
    std::filesystem::remove(MemoPath());
    OpenNotepad();
    PressF1({IDYES});
    EXPECT_EQ(ReadMemo(), "keep me") << "the kept memo is written once it can be";
}

// The game's end from the notepad (its close, then Yes to "終了しますか？")
// saves the memo before anything goes; one that cannot be written is not
// lost without the player's word, and no box tells of it as kept.
TEST_F(NotepadMemoTest, TheGamesEndAsksBeforeLosingAMemoThatCannotBeWritten)
{
    const std::string endQuestion = "終了しますか？";
    const std::string loseQuestion = "memo.txt に保存できませんでした。\r\n終了すると内容は失われます。終了しますか？";
    const struct {
        const char* name;
        bool writable;
        std::deque<int> answers;
        std::vector<std::string> asked;
        bool ends;
    } cases[] = {
        {"a memo written as the game ends", true, {IDYES}, {endQuestion}, true},
        {"No to losing it: the notepad stays", false, {IDYES, IDNO}, {endQuestion, loseQuestion}, false},
        {"Yes to losing it: the game ends, told once", false, {IDYES, IDYES}, {endQuestion, loseQuestion}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(MemoPath());
        if (!c.writable)
            std::filesystem::create_directories(MemoPath());
        ForgetMemo();
        OpenNotepad();
        const HMENU notepadMenu = GetMenu(g_MainWindow);
        SetDlgItemTextA(NotepadDialog(), IDC_NOTEPAD_EDIT, "typed");
        g_answers = c.answers;
        g_questions.clear();
        std::vector<bool> notepadLook;
        g_onQuestion = [&] { notepadLook.push_back(GetMenu(g_MainWindow) == notepadMenu && Title() == kNotepadTitle); };
        SendMessageA(g_MainWindow, WM_CLOSE, 0, 0);
        g_onQuestion = nullptr;
        EXPECT_EQ(g_questions, c.asked);
        EXPECT_EQ(notepadLook, std::vector<bool>(c.asked.size(), true)) << "a question over the game's own look";
        EXPECT_EQ(IsWindow(g_MainWindow) == FALSE, c.ends);
        if (c.writable) {
            EXPECT_EQ(ReadMemo(), "typed");
        }
        if (!c.ends) {
            EXPECT_EQ(Shown(), "typed");
            PressF1({IDYES});
        }
        if (!IsWindow(g_MainWindow)) {
            Pump(); // the quit the end posted
            DestroyMenu(g_MainMenu);
            g_MainWindow = CreateMainWindow(nullptr);
            ASSERT_NE(g_MainWindow, nullptr);
        }
    }
}

} // namespace
