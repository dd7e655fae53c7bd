/*
 * Runs one frame of the title and tears the title down. A frame passes the script hooks, then the
 * item animations, and then either leaves or launches what was chosen since the last frame.
 * Choices arrive through shared state: the title's chosenItem, set by a mouse release, and the
 * replay menu's pending line. Scripts and hooks run in the middle of the frame, so the mode and
 * g_Title can differ afterwards.
 */
#include "shell/title/TitleMode.h"

#include <algorithm>

#include "engine/input/DIApplication.h"
#include "engine/system/KeyConfig.h"
#include "platform/win32/Keyboard.h"
#include "core/GameMode.h"
#include "core/ScriptServices.h"
#include "shell/title/TitleDraw.h"
#include "shell/title/TitleHook.h"
#include "shell/title/TitlePadKeys.h"
#include "shell/title/TitleReplay.h"
#include "shell/title/TitleScreen.h"
#include "shell/title/TitleWindowHook.h"

namespace {

constexpr int kFastForwardAction = 6;
constexpr double kFastForward = 10.0;

bool FastForwardHeld()
{
    if ((GetKeyState(VK_CONTROL) & 0x8000) != 0)
        return true;
    const DIApplication* input = g_DIApplication;
    if (input == nullptr)
        return false;
    const int key = GetKeyBinding(kFastForwardAction);
    if (key >= 0 && key < 256 && (input->keys[key] & 0x80) != 0 && (input->previousKeys[key] & 0x80) == 0)
        return true;
    const int button = GetPadBinding(kFastForwardAction);
    return button >= 0 && button < 128 && (input->padState.rgbButtons[button] & 0x80) != 0;
}

void DrawAndCapture()
{
    DrawTitle();
    GetScriptServices().CaptureLayer(nullptr, nullptr, 0, 1.0f);
}

} // namespace

int UpdateTitle(double step)
{
    // Counted down before fast forward scales the step, so the wait keeps its real length: with a
    // step of 0.02 the animations get 0.2, the wait loses 0.02.
    g_TitleMouseWait = std::max(g_TitleMouseWait - step, 0.0);
    if (FastForwardHeld())
        step *= kFastForward;
    g_TitleDrawn = false;
    PostPadKeys(step);
    if (CallTitleHook(kTitleHookUpdate, 0, step) == 0)
        return 1;
    TitleScreen* title = g_Title;
    if (title == nullptr)
        return 1;
    title->Update(step);
    CallTitleHook(kTitleHookUpdated, 0, step);

    if (title->leaveRequested) {
        // A hook answering 0 refuses to leave. The request is cleared, or the hook would be asked
        // again in the next frame.
        if (CallTitleHook(kTitleHookLeave, 0, 0.0) == 0) {
            title->leaveRequested = false;
            return 1;
        }
        // The last picture is taken while the items still exist; ReleaseTitle deletes them.
        DrawAndCapture();
        ReleaseTitle();
        return 1;
    }
    if (g_GameMode == MODE_TITLE) {
        // With chosenItem back at -1, RunChosenItemScript finds nothing to run. A pending replay
        // is still tried.
        if (title->ChosenHasLabel() && CallTitleHook(kTitleHookLaunch, title->chosenItem, 0.0) == 0)
            title->launchedItem = title->chosenItem = -1;
        // A script started here may release the title: only the index is
        // used after it.
        const int32_t chosen = title->chosenItem;
        const bool launched = RunChosenItemScript();
        // Called in its own statement, not behind a ||, so a waiting replay is handed over even
        // when an item's script has just run.
        const bool replayed = GetMeCallState().TryLaunch();
        if (launched || replayed) {
            DrawTitle();
            if (launched) {
                GetScriptServices().CaptureLayer(nullptr, nullptr, 0, 1.0f);
                CallTitleHook(kTitleHookLaunched, chosen, 0.0);
            }
        }
    }
    if (!g_TitleDrawn && g_GameMode != MODE_TITLE)
        DrawAndCapture();
    return 1;
}

void ReleaseTitle()
{
    DeleteTitleBalloon();
    GetMeCallState().Reset();
    delete g_Title;
    g_Title = nullptr;
    while (g_TitleHook != nullptr)
        PopTitleHook(g_TitleHook);
}

void InstallTitleMode()
{
    InstallGameMode(MODE_TITLE, {[](double step) { UpdateTitle(step); }, [] { DrawTitle(); },
                                 [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                                     return TitleWindowHook(window, message, wParam, lParam) != 0;
                                 }});
}
