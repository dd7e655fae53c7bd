/*
 * Drives the main window with messages and checks what becomes of them: the stages that see a
 * message first, pause and single step, typed words, the menu's checks, closing, and message boxes
 * asked for by worker threads. The window belongs to the test, but the services behind it are
 * fakes that write their calls to a CallLog, where a test looks them up by text. Most results are
 * read from globals such as g_FramesSuspended and g_TypedChars, so the fixture starts each test
 * from reset values.
 */
#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/Registry.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Sync.h"
#include "shell/DisplayMode.h"
#include "shell/FrameTick.h"
#include "core/GameMode.h"
#include "shell/MenuCommands.h"
#include "shell/MessageBoxRelay.h"
#include "core/Settings.h"
#include "shell/TypedWord.h"
#include "tests/support/FakeServices.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// What the stages saw, and which of them consumes.
struct StageScript {
    // The three flags are set by the test before it sends a message, and the stages add their
    // names to the list as they run.
    bool disguiseConsumes = false;
    bool toolkitHandles = false;
    bool modeConsumes = false;
    std::vector<std::string> seen;
};
// Global because the stages are lambdas without captures and have no other way to reach it.
StageScript g_script;

// The stages do not answer alike: true from the first two ends the message, while true from the
// mode hook lets it go on. Hence the negation in the last one.
const MainWindowStages kRecordingStages{
    [](HWND, UINT, WPARAM, LPARAM) {
        g_script.seen.push_back("disguise");
        return g_script.disguiseConsumes;
    },
    [](HWND, UINT, WPARAM, LPARAM) {
        g_script.seen.push_back("toolkit");
        return g_script.toolkitHandles;
    },
    [](int mode, HWND, UINT, WPARAM, LPARAM) {
        g_script.seen.push_back("mode " + std::to_string(mode));
        return !g_script.modeConsumes;
    },
};

// A main window of its own, with its registry in a temporary folder.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the window is created, since a new window takes its place from the
        // rectangle saved in the registry.
        ASSERT_TRUE(RegistryUseFile(folder.File("registry.txt")));
        ResetFrameGlobals();
        ResetSettingsToDefaults();
        g_script = {};
        g_MainWindow = CreateMainWindow(nullptr);
        ASSERT_NE(g_MainWindow, nullptr);
        window = g_MainWindow;
    }
    void TearDown() override
    {
        // Taken off before the window is destroyed, so that the messages of its destruction do not
        // run the recording stages.
        SetMainWindowStages(nullptr);
        // There may be no window left: a test can have closed it, or SetUp can have stopped before
        // making it.
        if (IsWindow(window)) {
            g_MainWindow = nullptr;
            DestroyWindow(window);
        }
        g_MainWindow = nullptr;
        DestroyMenu(g_MainMenu);
        g_MainMenu = nullptr;
        MSG drained;
        // The queue belongs to the thread and outlives the test. A WM_QUIT left in it would end
        // the message loop of the next one.
        while (PeekMessageA(&drained, nullptr, 0, 0, PM_REMOVE)) {
        }
        ResetFrameGlobals();
        RegistryUseFile("");
    }

    // Answers whether the quit message came.
    bool DispatchWaiting()
    {
        MSG message;
        // No window is named, because WM_QUIT belongs to none and would be missed by a filter.
        // Peeking never blocks, so the loop ends when the queue is empty.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return true;
            DispatchMessageA(&message);
        }
        return false;
    }

    TempFolder folder;
    // Declared before the fakes, which are built with a reference to it; members are constructed
    // in this order.
    CallLog calls;
    FakeScriptServices story{calls};
    FakeFrameHost host{calls};
    HWND window = nullptr;
};

TEST_F(MainWindowTest, StagesRunInOrderAndAConsumingStageEndsTheMessage)
{
    // The last field tells whether the window's own handling of the pause key is reached, seen by
    // g_FramesSuspended changing.
    struct Case {
        const char* name;
        bool disguise, toolkit, mode, suspended;
        std::vector<std::string> seen;
        bool pauseReachesTheWindow;
    };
    const Case cases[] = {
        {"nobody consumes", false, false, false, false, {"disguise", "toolkit", "mode 1"}, true},
        {"disguise filter consumes", true, false, false, false, {"disguise"}, false},
        {"toolkit handles", false, true, false, false, {"disguise", "toolkit"}, false},
        {"mode hook consumes", false, false, true, false, {"disguise", "toolkit", "mode 1"}, false},
        {"suspended frames skip the mode hook", false, false, true, true, {"disguise", "toolkit"}, true},
    };
    SetMainWindowStages(&kRecordingStages);
    g_GameMode = MODE_ADV;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_script = {c.disguise, c.toolkit, c.mode, {}};
        // Set anew for every case, since a pause key that gets through toggles it.
        g_FramesSuspended = c.suspended ? 1 : 0;
        EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, VK_PAUSE, 0), 0);
        EXPECT_EQ(g_script.seen, c.seen);
        // A pause that gets through turns 0 into 1 and 1 into 0; one that is consumed leaves the
        // starting value.
        const int toggled = c.suspended ? 0 : 1;
        EXPECT_EQ(g_FramesSuspended, c.pauseReachesTheWindow ? toggled : (c.suspended ? 1 : 0));
    }
}

TEST_F(MainWindowTest, PauseSuspendsAndSpaceRunsOneFrameOfAThirtiethSecond)
{
    g_GameMode = MODE_ADV;
    FrameTick(1); // the first frame only starts the clock
    SendMessageA(window, WM_KEYDOWN, VK_PAUSE, 0);
    EXPECT_EQ(g_FramesSuspended, 1);
    // While suspended, space lets the frames run but marks the next one as a single step; that
    // frame suspends them again and clears the mark.
    SendMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(g_FramesSuspended, 0);
    EXPECT_EQ(g_StepOneFrame, 1);
    // Drops the calls logged so far, so that the update found below is the one of the step.
    calls.clear();
    FrameTick(1);
    // The step gets a fixed 1/30 s, however little time has really passed since the last frame.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "AdvUpdate(0.033333)"), calls.end());
    EXPECT_EQ(g_FramesSuspended, 1);
    EXPECT_EQ(g_StepOneFrame, 0);
    // Pause again resumes.
    SendMessageA(window, WM_KEYDOWN, VK_PAUSE, 0);
    EXPECT_EQ(g_FramesSuspended, 0);
}

TEST_F(MainWindowTest, TypedCharactersKeepTheLast79AndMatchWordsWithoutCase)
{
    std::string typed;
    for (int i = 0; i < 100; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        typed += c;
        SendMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    // Of the 100 characters the first 21 have dropped out, so the text now begins with the one at
    // index 21, a "v".
    EXPECT_EQ(std::string(g_TypedChars), typed.substr(typed.size() - 79));

    struct Case {
        const char* typed;
        const char* word;
        bool matches;
    };
    // The word has to be the last thing typed: "xxTamaro" ends with it, "tamaro!" no longer does.
    const Case cases[] = {
        {"xxTamaro", "tamaro", true},
        {"tamaro!", "tamaro", false},
        {"maro", "tamaro", false}, // fewer characters typed than the word has
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::strcpy(g_TypedChars, c.typed);
        EXPECT_EQ(CheckTypedWord(c.word), c.matches);
        // A match empties the buffer, so one typing counts once; a miss leaves it for the
        // characters still to come.
        EXPECT_EQ(std::string(g_TypedChars), c.matches ? "" : c.typed);
    }
    std::strcpy(g_TypedChars, "abc");
    // A null word never matches, yet unlike a miss it empties the buffer.
    EXPECT_FALSE(CheckTypedWord(nullptr));
    EXPECT_STREQ(g_TypedChars, "");
}

TEST_F(MainWindowTest, MenuOpeningChecksAndGreysByTheCurrentState)
{
    ApplyWindowStyle();
    ASSERT_NE(GetMenu(window), nullptr); // windowed: the menu bar is attached
    SendMessageA(window, WM_COMMAND, ID_CAPTURE_PNG, 0);
    SendMessageA(window, WM_COMMAND, ID_SHOW_FPS, 0);
    EXPECT_EQ(RegReadDword("main", "CaptureFormat"), 3);
    // Stands for the user opening the menu, which is when the checks and greys are brought up to
    // date. It has to follow the two commands, or the states read below would be the old ones.
    SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(g_MainMenu, 2)), 2);
    // MF_BYCOMMAND also searches the submenus, so the handle of the whole menu is enough for every
    // item.
    EXPECT_TRUE(GetMenuState(g_MainMenu, ID_CAPTURE_PNG, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(g_MainMenu, ID_CAPTURE_JPG, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(g_MainMenu, ID_SHOW_FPS, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(g_MainMenu, ID_FULLSCREEN, MF_BYCOMMAND) & MF_CHECKED);
    // The system menu cannot open yet: its item is greyed.
    EXPECT_TRUE(GetMenuState(g_MainMenu, ID_SYSTEM_MENU, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(g_MainMenu, ID_SKIP, MF_BYCOMMAND) & MF_GRAYED);

    SendMessageA(window, WM_COMMAND, ID_SKIP, 0);
    SendMessageA(window, WM_COMMAND, ID_BACKLOG, 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ToggleSkipMode"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenBacklog"), calls.end());
}

TEST_F(MainWindowTest, ClosingSavesTheWindowRectangleAndEndsTheLoop)
{
    SetWindowPos(window, nullptr, 30, 40, 800, 600, SWP_NOZORDER);
    // A request still waiting when the window goes is freed (the sanitizer
    // build would report it lost otherwise).
    PostMessageA(window, WM_CLOSE_NOW, 0, 0);
    // Posted behind WM_CLOSE_NOW, so the close is taken from the queue first and this request is
    // still waiting.
    PostMessageBox(nullptr, "too late", "caption", MB_OK);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(DispatchWaiting());
    EXPECT_FALSE(IsWindow(window));
    RECT saved{};
    DWORD read = 0;
    ASSERT_TRUE(RegReadValue("main", "WindowRect", &saved, sizeof saved, &read));
    // The rectangle is stored as the raw bytes of a RECT, so a different length would mean another
    // layout.
    EXPECT_EQ(read, sizeof saved);
    EXPECT_EQ(saved.left, 30);
    EXPECT_EQ(saved.top, 40);
    // The right edge, not the width: 30 + 800.
    EXPECT_EQ(saved.right, 830);

    // The next window opens where this one was.
    g_MainWindow = window = CreateMainWindow(nullptr);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 40);
}

// Message boxes asked for on a worker thread appear on the main thread,
// inside a dialog-mode bracket.
struct ShownBox {
    // Both numbers are taken while the box would be open, not after it.
    DWORD thread = 0;
    int dialogMode = 0;
    std::string text;
};
std::vector<ShownBox> g_shown;

// Stands in for the real box and answers at once; IDYES is what the asking worker gets back from
// MessageBoxA.
int RecordBox(HWND, const char* text, const char*, UINT)
{
    g_shown.push_back({GetCurrentThreadId(), g_DialogMode, text});
    return IDYES;
}

TEST_F(MainWindowTest, WorkerMessageBoxesAreShownByTheMainThread)
{
    g_shown.clear();
    const MessageBoxHandler previous = SetMessageBoxHandler(RecordBox);
    int answer = 0;
    std::thread worker([&] {
        PostMessageBox(nullptr, "posted", "caption", MB_OK);
        answer = MessageBoxA(nullptr, "asked", "caption", MB_YESNO);
    });
    // The main thread's loop serves both: the posted request and the call
    // the worker waits on (run by the queue functions, like a sent message).
    for (int turn = 0; turn < 5000 && g_shown.size() < 2; ++turn) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        else
            Sleep(1);
    }
    // Joined only after the loop: the worker sits in MessageBoxA until this thread has run its
    // call, so an earlier join would wait for ever.
    worker.join();
    // Put back before the checks, so that a failing ASSERT cannot leave the recorder installed for
    // later tests.
    SetMessageBoxHandler(previous);

    EXPECT_EQ(answer, IDYES);
    ASSERT_EQ(g_shown.size(), 2u);
    for (const ShownBox& box : g_shown)
        EXPECT_EQ(box.thread, GetCurrentThreadId()) << box.text;
    // The order of the two boxes is not fixed, so the posted one is found by its text.
    const ShownBox& posted = g_shown[0].text == "posted" ? g_shown[0] : g_shown[1];
    EXPECT_EQ(posted.dialogMode, 1);
    EXPECT_EQ(g_DialogModeDepth, 0);
    EXPECT_EQ(g_FramesSuspended, 0);
}

TEST(DialogModeTest, NestedBracketsActOnlyAtTheOutermostLevel)
{
    // This test runs without the fixture and has to reset the globals itself.
    ResetFrameGlobals();
    SetDialogMode(true);
    SetDialogMode(true);
    SetDialogMode(false);
    // Two on and one off leave a depth of 1, so the frames stay suspended until the second off.
    EXPECT_EQ(g_FramesSuspended, 1);
    EXPECT_EQ(g_DialogMode, 1);
    SetDialogMode(false);
    EXPECT_EQ(g_FramesSuspended, 0);
    EXPECT_EQ(g_DialogMode, 0);
    // An unmatched off is ignored: the next on still suspends.
    SetDialogMode(false);
    // A depth of -1 would let the next on reach only 0, where it would no longer count as the
    // outermost one.
    EXPECT_EQ(g_DialogModeDepth, 0);
    SetDialogMode(true);
    EXPECT_EQ(g_FramesSuspended, 1);
    SetDialogMode(false);
    ResetFrameGlobals();
}

} // namespace
