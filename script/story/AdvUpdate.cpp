// One frame of the story scene: input first (pad keys, skip, the cancel
// label, advance and hide), then the waits, then the script when nothing
// holds it, and always the layers.
#include <algorithm>

#include "engine/gui/GuiWindow.h"
#include "engine/sound/DSMovie9.h"
#include "engine/system/Log.h"
#include "platform/dinput/DInput.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "script/ReadPageList.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageWindowState.h"
#include "script/story/PageControl.h"
#include "script/story/StoryInput.h"
#include "script/story/StoryNeighbours.h"
#include "script/story/StoryScene.h"
#include "script/story/StoryShell.h"
#include "core/MenuSound.h"
#include "script/story/VariableWindow.h"
#include "script/story/WindowWidgets.h"
#include "core/GameMode.h"
#include "core/Settings.h"
#include "core/SystemMenuServices.h"

namespace {

constexpr int kActionAdvance = 1; // cursor down as an action
constexpr int kActionDecide = 4;
constexpr int kActionCancel = 5;
constexpr int kActionSkip = 6;
constexpr int kActionSkipToggle = 7;

struct PadKeys {
    RepeatTimer repeat;
    bool stickArmed = false; // the stick was above the threshold: the next push down is an edge
};

PadKeys g_pad;

// While a link list is shown the pad drives it as keys.
void SendPadKeys(double dt)
{
    const int threshold = PadStickThreshold();
    int code = 0;
    // One key per frame: the buttons win over the stick, and its vertical axis over the horizontal
    // one.
    if (IsActionPadPressed(kActionDecide))
        code = VK_RETURN;
    else if (IsActionPadPressed(kActionCancel))
        code = VK_SPACE;
    else if (PadStickY() <= -threshold)
        code = VK_UP;
    else if (PadStickY() >= threshold)
        code = VK_DOWN;
    else if (PadStickX() <= -threshold)
        code = VK_LEFT;
    else if (PadStickX() >= threshold)
        code = VK_RIGHT;
    // Worked out before Update is given the new code, since lastCode may change there.
    const bool first = code != g_pad.repeat.lastCode;
    if (g_pad.repeat.Update(dt, code) != 0)
        PostMessageA(GetStoryShell().MainWindow(), WM_KEYDOWN, static_cast<WPARAM>(code), first ? 0x4001 : 1);
}

// The mouse button counts only with the cursor inside the client area; keys and pad count wherever
// it is.
bool CancelInput(bool inside)
{
    return (inside && IsMouseButtonPressed(1)) || IsKeyPressed(DIK_ESCAPE) || IsKeyPressed(DIK_BACK) ||
           IsActionKeyPressed(kActionCancel) || IsActionPadPressed(kActionCancel);
}

// A cancel while the page waits jumps to the call level's cancel label.
void JumpToCancelLabel(bool inside)
{
    // The last entry belongs to the innermost call level. When its label is empty the cancel is
    // not handled here, even if an outer level has one.
    if (g_WaitingForPlayer == 0 || g_CancelLabels.empty() || g_CancelLabels.back().empty() || !CancelInput(inside))
        return;
    if (g_ScriptManager != nullptr && g_ScriptManager->JumpScript(g_CancelLabels.back())) {
        PlayMenuSound("se002");
        // Ends the page's wait, so that the script can go on from the label. After a failed jump
        // the page keeps waiting.
        g_WaitingForPlayer = 0;
    } else {
        PlayMenuSound("se003");
    }
    // AdvanceOrHide follows in the same frame and takes some of the same inputs, so the input is
    // read again first.
    RereadInput();
}

// True once per push. With a threshold of 500, a reading of 0 arms the stick, 600 then gives true,
// and 700 in the next frame gives false until the stick has dropped below 500 again.
bool StickDownEdge()
{
    const int threshold = PadStickThreshold();
    if (PadStickY() < threshold) {
        g_pad.stickArmed = true;
        return false;
    }
    const bool edge = g_pad.stickArmed;
    g_pad.stickArmed = false;
    return edge;
}

bool AdvanceInput(bool inside)
{
    // Called outside the condition below, where short-circuiting could skip it and leave
    // stickArmed out of date.
    const bool stickEdge = StickDownEdge();
    return (MouseWheel() < 0 && g_WheelBlockTime <= 0.0) || stickEdge || (inside && IsMouseButtonPressed(0)) ||
           (g_MessageShown == 0 &&
            (IsKeyPressed(DIK_ESCAPE) || IsKeyPressed(DIK_BACK) || IsActionKeyPressed(kActionCancel))) ||
           IsKeyPressed(DIK_RETURN) || IsKeyPressed(DIK_NUMPADENTER) || IsActionKeyPressed(kActionDecide) ||
           IsKeyPressed(DIK_DOWN) || IsActionKeyPressed(kActionAdvance) || IsActionPadPressed(kActionDecide);
}

bool HideInput(bool inside)
{
    return (inside && IsMouseButtonPressed(1)) || IsKeyPressed(DIK_SPACE) || IsActionKeyPressed(kActionCancel) ||
           IsActionPadPressed(kActionCancel);
}

// Over an open backlog only the hide inputs count: they close it, and the
// page under it neither advances nor hides.
void AdvanceOrHide(bool inside)
{
    if (!IsBacklogOpen() && AdvanceInput(inside)) {
        if (g_WaitingForPlayer != 0) {
            // On a hidden page the first advance only shows it again; the next one dismisses it.
            if (g_MessageShown == 0)
                ShowMessageWindow(true);
            else
                DismissPage();
        }
        StopSkipAndAuto();
        return;
    }
    // Hiding needs a page or an open backlog, and is ignored under the system menu and during a
    // movie.
    if (GetSystemMenuServices().IsSystemMenuOpen() || IsMoviePlaying() ||
        !(g_MessageLineCount > 0 || IsBacklogOpen()) || !HideInput(inside))
        return;
    if (IsBacklogOpen()) {
        CloseBacklog();
        PlayMenuSound("se002");
        return;
    }
    if (g_WaitingForPlayer != 0) {
        // Logged: a player's hide that got lost is otherwise hard to tell.
        LogPrintf(g_MessageShown == 0 ? "AdvUpdate: the page is shown again" : "AdvUpdate: the page is hidden");
        ShowMessageWindow(g_MessageShown == 0);
        if (g_VoiceSkip != 0 && GetStoryVoice().IsVoicePlaying())
            StopStoryVoice();
    }
    StopSkipAndAuto();
}

// The script goes on only when nothing holds it; false when it waits this frame.
bool WaitsDone(uint32_t ms)
{
    // In auto mode the countdown does not start before the voice has finished, so a long line is
    // not cut off by a short interval.
    if (g_AutoMode != 0 && g_WaitMs != 0) {
        if (GetStoryVoice().IsVoicePlaying())
            return false;
        StopStoryVoice();
    }
    if (g_SkipRunning == 0) {
        // At 16 ms a frame, a wait of 40 goes to 24, then 8, and ends in the third frame. While
        // skipping, the rest of the wait is dropped at once.
        if (ms < g_WaitMs) {
            g_WaitMs -= ms;
            return false;
        }
        if (g_WaitMs != 0) {
            // A finished timed wait also finishes the page: nothing waits for the player any more,
            // and the count of -1 stops the page from being drawn.
            g_WaitingForPlayer = 0;
            g_MessageLineCount = -1;
        }
    }
    g_WaitMs = 0;
    if (g_WaitingForPlayer == 0)
        return true;
    // Auto mode turns the wait for the player into a timed one; the countdown above runs it from
    // the next frame on.
    if (g_AutoMode != 0) {
        g_WaitingForPlayer = 0;
        g_WaitMs = static_cast<uint32_t>(g_MsgAutoInterval);
        ShowIndicatorBegin();
        return false;
    }
    if (g_SkipRunning == 0)
        return false;
    if (IsBacklogOpen()) {
        CloseBacklog();
        return false;
    }
    // Skipping dismisses the page and lets the script go on in the same frame.
    DismissPage();
    return true;
}

void RunScriptWhenFree(uint32_t ms)
{
    // A running curtain, a lock, a GUI window that is not hidden, the system menu or the backlog
    // holds the script. The timed wait stands still meanwhile, as WaitsDone is not reached.
    if (g_CurtainTime != 0.0 || g_AdvLockCount != 0 || AllGuiWindowsHaveFlag(GUIWND_HIDDEN) == 0 ||
        GetSystemMenuServices().IsSystemMenuOpen() || IsBacklogOpen())
        return;
    if (!WaitsDone(ms))
        return;
    SaveRecords();
    RefreshVariableWindow();
    if (g_ScriptManager != nullptr)
        g_ScriptManager->RunScript();
}

} // namespace

uint32_t FrameMilliseconds(double dt)
{
    // Written as a negation so that a NaN gives 0 as well.
    if (!(dt > 0.0))
        return 0;
    // At least 1, so that very short frames still shorten a wait: 0.0004 seconds counts as 1 ms.
    return std::max<uint32_t>(1, SecondsToMilliseconds(dt));
}

void AdvUpdate(double dt)
{
    StoryShellServices& shell = GetStoryShell();
    // Set when this frame's input is blocked or already used, so that later handlers leave it
    // alone. It holds back neither the cancel label nor the script.
    bool busy = false;
    if (g_InputBlockTime > 0.0) {
        busy = true;
        g_InputBlockTime -= dt;
    }
    if (g_WheelBlockTime > 0.0)
        g_WheelBlockTime -= dt;
    const uint32_t ms = FrameMilliseconds(dt);

    // With the window inactive, input, curtain, waits and script all stand still; only the layers
    // go on moving.
    if (shell.IsMainWindowActive()) {
        if (g_VariableWindow == nullptr && shell.IsWindowed() && shell.CheckTypedWord("mizuhiki"))
            OpenVariableWindow(shell.MainWindow());
        if ((g_MessageWindowFlags & kWindowSetUp) == 0 && g_MessageWindowGui == nullptr) {
            ComputeMessageGeometry();
            g_MessageWindowFlags = kWindowSetUp | kWindowShown;
        }
        GetStoryDungeon().UpdateBattleMode(dt);
        if (IsLinkListShown())
            SendPadKeys(dt);
        const bool menuOpen = GetSystemMenuServices().IsSystemMenuOpen();
        if (!busy && !menuOpen && IsActionPadPressed(kActionSkipToggle)) {
            ToggleSkipMode();
            busy = true;
        }
        // g_SkipHeld overrides each source of skipping, the mode as well as the held keys. The
        // 0x8000 bit of GetAsyncKeyState means the key is down now.
        const int32_t skipping = g_SkipHeld == 0 && (g_SkipMode != 0 || (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0 ||
                                                     IsActionKeyPressed(kActionSkip) || IsActionPadDown(kActionSkip))
                                     ? 1
                                     : 0;
        // A frame in which skipping starts or stops takes no further clicks or keys.
        if (skipping != g_SkipRunning)
            busy = true;
        g_SkipRunning = skipping;
        if (skipping != 0) {
            if (g_AutoMode != 0) {
                g_AutoMode = 0;
                busy = true;
            }
            g_MessageFadeTime = 0.0f;
        } else {
            g_MessageFadeTime = std::max(0.0f, g_MessageFadeTime - static_cast<float>(dt));
        }
        bool inside = false;
        const POINT cursor = shell.CursorInClient(&inside);
        // The order sets who gets the input first: backlog, message window, cancel label, then
        // advance or hide.
        BacklogInput(cursor, inside, dt, &busy);
        // Asked again instead of using menuOpen, because a handler that ran since may have opened
        // the menu.
        if (!busy && !GetSystemMenuServices().IsSystemMenuOpen())
            MessageWindowInput(cursor, inside, &busy, dt);
        JumpToCancelLabel(inside);
        if (!busy && !GetSystemMenuServices().IsSystemMenuOpen())
            AdvanceOrHide(inside);
        // Stops at exactly 0.0, which RunScriptWhenFree compares with, and comes before it, so a
        // curtain that ends in this frame releases the script at once.
        g_CurtainTime = g_SkipRunning != 0 ? 0.0 : std::max(0.0, g_CurtainTime - dt);
        if (g_SkipHeld != 0)
            g_SkipMode = 0;
        RunScriptWhenFree(ms);
    }

    UpdateLayers(dt);
    // The script may have changed the mode just now. The message window is kept under the system
    // menu, which returns to the same page.
    if (g_GameMode != MODE_ADV && g_GameMode != MODE_SYSTEMMENU)
        ReleaseMessageWindow();
    // Left to the very end, so that nothing above works on a scene restarted halfway through the
    // frame.
    if (g_RestartRequested != 0)
        RestartAdv();
}
