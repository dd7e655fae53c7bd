#include "shell/MainLoop.h"

#include "engine/system/Clock.h"
#include "engine/system/Log.h"
#include "engine/system/Registry.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "shell/ChordKeys.h"
#include "shell/FrameHost.h"
#include "shell/FrameTick.h"
#include "shell/HeadlessScreenshot.h"
#include "shell/InputReplay.h"
#include "shell/MainWindow.h"
#include "shell/RunOptions.h"

namespace {

FrameObserver g_frameObserver = nullptr;

// Keyboard accelerators first: a key that is one becomes its command, and
// only that (Alt+Enter must not also decide the menu row under the cursor).
void HandleMessage(MSG& message, HACCEL accelerators)
{
    if (accelerators != nullptr && g_MainWindow != nullptr &&
        TranslateAcceleratorA(g_MainWindow, accelerators, &message))
        return;
    if (IsWithheldRepeat(message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

// Blocks for the next message and handles it; false on the quit message.
bool WaitAndHandleOne(HACCEL accelerators)
{
    MSG message;
    BOOL result = GetMessageA(&message, nullptr, 0, 0);
    if (result == 0)
        return false;
    if (result < 0) {
        LogPrintf("RunMessageLoop: GetMessage failed");
        return false;
    }
    HandleMessage(message, accelerators);
    return true;
}

bool HasWaitingMessage()
{
    MSG message;
    return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0 && PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

// A headless run advances a fixed clock and ends after its frame count,
// leaving its last frame as a picture when asked.
void CountHeadlessFrame(int& framesRun)
{
    if (!g_RunOptions.headless)
        return;
    AdvanceManualClock(kHeadlessStep);
    if (++framesRun != g_RunOptions.frames)
        return;
    if (!g_RunOptions.screenshotPath.empty())
        WriteBackBufferPng(g_RunOptions.screenshotPath);
    PostQuitMessage(0);
}

} // namespace

void SetFrameObserver(FrameObserver observer) { g_frameObserver = observer; }

void RunMessageLoop(HACCEL accelerators)
{
    WithholdChordKeys(true);
    int framesRun = 0;
    for (;;) {
        if (GetFrameHost().IsMoviePlaying() || g_FramesSuspended || HasWaitingMessage()) {
            if (!WaitAndHandleOne(accelerators))
                break;
            continue;
        }
        // Scripted input reaches the window before the frame it belongs to.
        if (g_RunOptions.headless && DeliverScriptedInput(framesRun + 1, g_MainWindow))
            continue;
        FrameTick(1);
        if (g_frameObserver != nullptr)
            g_frameObserver();
        CountHeadlessFrame(framesRun);
    }
    WithholdChordKeys(false);
    RegWriteDword("main", "SafetyQuit", 0);
}
