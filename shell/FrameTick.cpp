#include "shell/Cursor.h"
#include "shell/FrameTick.h"

#include <cfloat>

#include "engine/system/Clock.h"
#include "engine/system/Log.h"
#include "platform/win32/Sync.h"
#include "shell/DisplayMode.h"
#include "shell/FpsOverlay.h"
#include "shell/FrameHost.h"
#include "core/Disguise.h"
#include "core/GameMode.h"
#include "shell/disguise/BossKey.h"
#include "shell/menus/SystemMenu.h"
#include "core/ScriptServices.h"

int g_AppActive = 1;
int g_StepOneFrame = 0;
int g_DeviceResetRequest = 0;
double g_LastFrameTime = 0.0;
int g_FpsFrames = 0;
int g_FpsShownFrames = 0;
double g_FpsPeriodStart = 0.0;
double g_FpsPeriod = 0.0;

namespace {

// The limits are single-precision constants widened to double.
const double kMinStep = static_cast<double>(1.0f / 990.0f);
const double kMaxStep = static_cast<double>(1.0f / 15.0f);
const double kSingleStep = static_cast<double>(1.0f / 30.0f);

// A mode whose update keeps switching modes would otherwise hold the frame
// for ever; no real chain of changes is anywhere near this long.
const int kMaxModeChangesPerFrame = 16;

const DWORD kOpaqueBlack = 0xFF000000;
const DWORD kPollAllDevices = 7; // keyboard, mouse and pad

// Runs the system-menu gate and the mode's update, again with a zero step
// whenever an update switched the mode. Returns the final mode.
int RunUpdates(int mode, double step)
{
    for (int changes = 0;; ++changes) {
        if (UpdateSystemMenu(&step))
            GameModeRowOf(mode).update(step);
        if (g_GameMode == mode)
            return mode;
        if (changes == kMaxModeChangesPerFrame) {
            LogPrintf("FrameTick: mode keeps changing (%d -> %d); finishing the frame", mode, g_GameMode);
            return g_GameMode;
        }
        mode = g_GameMode;
        step = 0.0;
    }
}

// The log tells which mode each frame ran from its first on, as a headless
// run has no screen.
void NoteMode(int mode)
{
    static int noted = -1;
    if (mode != noted)
        LogPrintf("FrameTick: mode %d", mode);
    noted = mode;
}

// Measures the step from the clock and keeps it within the frame-rate limits.
double MeasureStep(double now)
{
    if (g_LastFrameTime == 0.0 || !g_AppActive || g_FramesSuspended)
        g_LastFrameTime = now;
    double step = now - g_LastFrameTime;
    if (step < kMinStep)
        Sleep(1);
    g_LastFrameTime = now;
    if (step > 0.0) {
        if (step >= kMaxStep)
            step = kMaxStep;
        else if (step <= kMinStep)
            step = kMinStep;
    }
    return step;
}

// False when the device is lost or could not be reset: skip the frame.
bool KeepDeviceUsable(FrameHost& host)
{
    HRESULT result = host.TestCooperativeLevel();
    if (SUCCEEDED(result) && !g_DeviceResetRequest)
        return true;
    if (result == D3DERR_DEVICELOST || !host.ResetDevice())
        return false;
    g_DeviceResetRequest = 0;
    g_ShownCursorKind = 4;
    UpdateCursor();
    return true;
}

void CountFrame(double now)
{
    if (g_FpsPeriodStart == 0.0)
        g_FpsPeriodStart = now;
    DrawFpsOverlay(g_FpsShownFrames, g_FpsPeriod);
    if (now - g_FpsPeriodStart > 1.0) {
        g_FpsPeriod = now - g_FpsPeriodStart;
        g_FpsShownFrames = g_FpsFrames;
        g_FpsPeriodStart = now;
        g_FpsFrames = 1;
    } else {
        ++g_FpsFrames;
    }
}

} // namespace

void FrameTick(int flag)
{
    FrameHost& host = GetFrameHost();
    const int modeAtStart = g_GameMode;

    if (!g_FramesSuspended && IsBlackDisguiseUp())
        g_FramesSuspended = 1;

    const double now = GetClockSeconds();
    double step = MeasureStep(now);

    if (host.IsMoviePlaying() || !host.CanDraw())
        return;
    if (flag == 1 && step <= 0.0)
        step = DBL_MIN;
    if (g_DialogMode || g_FramesSuspended || flag == 0)
        step = 0.0;
    if (g_StepOneFrame) {
        step = kSingleStep;
        g_FramesSuspended = 1;
    }

    if (!KeepDeviceUsable(host))
        return;
    if (flag == 1)
        host.PollInput(kPollAllDevices);
    host.AdvanceSpriteGroup(step);
    host.UpdatePlanes(step);
    // The models are the game's: under the system menus it stands still, and
    // mode 0's dimmed copy of the frame already shows them.
    if (modeAtStart != MODE_SYSTEMMENU)
        host.UpdateModels(step);
    host.UpdateGui(step);

    host.BeginScene();
    const int mode = RunUpdates(modeAtStart, step);
    NoteMode(mode);
    if (GetScriptServices().IsScriptStackEmpty())
        host.Clear(kOpaqueBlack, 1.0f, 0);
    else
        GameModeRowOf(mode).draw();

    if (host.IsMoviePlaying()) {
        // The movie takes over the window: no present, and the dialog
        // bracket resets the clock for when the game resumes.
        host.EndScene();
        SetDialogMode(true);
        SetDialogMode(false);
        return;
    }

    if (mode != MODE_SYSTEMMENU)
        host.DrawModels();
    host.Set2DStates();
    host.DrawPlanes();
    host.DrawSpriteGroup();
    host.DrawGui();
    if (g_GameMode != mode && g_GameMode == MODE_ADV)
        GetScriptServices().CaptureLayer(nullptr, nullptr, 0, 1.0f);
    g_StepOneFrame = 0;

    CountFrame(now);
    UpdateCursor();
    StepCursorAutoMove();
    DrawSoftwareCursor();

    const bool present = DisguiseDraw(host);
    host.EndScene();
    if (present && host.Present() == D3DERR_DRIVERINTERNALERROR)
        host.ResetDevice();
}
