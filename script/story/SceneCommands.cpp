/*
 * Carries out the script's small scene commands. Most of them only set shared state, such as the
 * wait, the curtain clock, the system flags or the restart request, which takes effect outside the
 * call. Branches go to the script manager, log records to RecordMessage, and the particle scene's
 * commands to the scene manager with their doubles narrowed to float.
 */
#include "script/story/SceneCommands.h"

#include "engine/system/Log.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryNeighbours.h"
#include "script/story/StoryScene.h"
#include "script/story/TextPlanes.h"
#include "script/story/WindowWidgets.h"
#include "core/CursorState.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "core/SystemSwitches.h"

namespace {

constexpr unsigned kSceneEffectMask = 0x80000000u;
constexpr int kBranchCount = 16;

} // namespace

void HideMessageWindowAtOnce()
{
    // The fade clock is set to 0 rather than to MessageFadeStart(), so the window goes without a
    // fade whatever the effect setting is.
    g_MessageShown = 0;
    g_MessageFadeTime = 0.0f;
    ResetTextPlanes();
    SetIndicatorVisible(false);
}

int _wait(const char* name, double seconds)
{
    HideMessageWindowAtOnce();
    SetCursorKind(0);
    // Without a name this is a timed wait, kept in g_WaitMs. With a name the wait is left
    // untouched and the script gets the state of that layer to act on.
    if (name == nullptr || name[0] == '\0') {
        // Skipping wins over the effect setting: it gives 1 ms even where effects that are off
        // would give 0.
        if (g_SkipRunning != 0)
            g_WaitMs = 1;
        else
            g_WaitMs = g_AdvEffectEnable != 0 ? SecondsToMilliseconds(seconds) : 0;
        return 0;
    }
    return LayerStepState(name);
}

void _curtain(bool close, double seconds)
{
    if (seconds < 0.0)
        seconds = 0.5;
    // Without a margin at the left or top the clock is not started, so the script is not held for
    // a curtain nobody could see.
    if (g_ScreenRect.left > 0 || g_ScreenRect.top > 0) {
        g_CurtainTime = seconds;
        g_CurtainFlag = close ? 1 : 0;
    }
    SetIndicatorVisible(false);
    // Unless the setting prevents it, a curtain ends skipping, both the switch and the skipping of
    // this frame. Auto mode stays as it is.
    if (g_MsgSkipLowCancel == 0) {
        g_SkipMode = 0;
        g_SkipRunning = 0;
    }
}

void _setbgcolor(int red, int green, int blue)
{
    // Only the low 8 bits of each part count, so values out of range wrap instead of spilling into
    // the next part: 256, 0, -1 gives 0xFF0000FF. Alpha is always opaque.
    g_BackgroundColor = 0xFF000000u + (static_cast<uint32_t>(red & 0xFF) << 16) +
                        (static_cast<uint32_t>(green & 0xFF) << 8) + static_cast<uint32_t>(blue & 0xFF);
}

// Only raises the request; nothing restarts inside this call.
void _FromStartScript() { g_RestartRequested = 1; }

void _branch(int index, const char* label0, const char* label1, const char* label2, const char* label3,
             const char* label4, const char* label5, const char* label6, const char* label7, const char* label8,
             const char* label9, const char* label10, const char* label11, const char* label12, const char* label13,
             const char* label14, const char* label15)
{
    const char* labels[kBranchCount] = {label0, label1, label2,  label3,  label4,  label5,  label6,  label7,
                                        label8, label9, label10, label11, label12, label13, label14, label15};
    // Tested before the table is read: 15 is the last valid index, and 16 is logged as an error.
    if (index < 0 || index >= kBranchCount) {
        LogPrintf("Branch(%d): error no. (%d)", kBranchCount, index);
        return;
    }
    const char* label = labels[index];
    if (label != nullptr && label[0] != '\0' && g_ScriptManager != nullptr)
        g_ScriptManager->JumpScript(label);
}

void _SetCancelLabel(const char* label)
{
    // Replaces the innermost label only. With no entry on the stack the call does nothing, and
    // null stores an empty label.
    if (!g_CancelLabels.empty())
        g_CancelLabels.back() = label != nullptr ? label : "";
}

void _SetSystemFlag(int flag, bool on)
{
    if (flag < 0 || flag >= kSystemFlagCount) {
        LogPrintf("%s:%s: error. flag(%d)", "script", "_SetSystemFlag", flag);
        return;
    }
    // Stored for every valid flag before the switch, which then updates the variables that mirror
    // some of them. Flags 6, 8 and 9 live in the array alone.
    g_SystemFlags[flag] = on ? 1 : 0;
    switch (flag) {
    case 0: g_SystemLoadSwitch = on ? 1 : 0; break;
    case 1: g_SystemSaveSwitch = on ? 1 : 0; break;
    case 2: g_SystemTitleSwitch = on ? 1 : 0; break;
    case 3: g_AutoMode = on ? 1 : 0; break;
    case 4:
        // Holding skip back also turns skip mode off; lifting the hold does not turn it on again.
        g_SkipHeld = on ? 1 : 0;
        if (on)
            g_SkipMode = 0;
        break;
    case 5:
        // Forbidding the backlog closes one that is already open, as CanOpenBacklog only guards
        // the opening.
        if (on && IsBacklogOpen())
            CloseBacklog();
        break;
    case 7: g_SystemMenuLocked = on ? 1 : 0; break;
    default: break;
    }
}

void _RecordLog(const char* line, const char* name, const char* voice, const char* face)
{
    // No keep flag is set, so an empty argument gives an empty field instead of the value from the
    // message being built.
    RecordMessage(line, false, name, false, voice, false, face, false);
}

void _SceneRelease() { GetSceneManager().ReleaseSceneMgr(); }
void _SceneExec(bool flag) { GetSceneManager().StartSceneMgr(flag, kSceneEffectMask); }
void _SceneSetInfo(int type, double rate1, double rate2, double value, const char* texture)
{
    GetSceneManager().SetSceneMgrInfo(type, static_cast<float>(rate1), static_cast<float>(rate2), value,
                                      texture != nullptr ? texture : "");
}
void _SceneSetArea(double halfSize, double top, double bottom)
{
    GetSceneManager().SetSceneMgrArea(static_cast<float>(halfSize), static_cast<float>(top),
                                      static_cast<float>(bottom));
}
void _SceneSetCamera(double seconds, double yaw, double pitch, double roll)
{
    GetSceneManager().SetSceneMgrCamera(seconds, static_cast<float>(yaw), static_cast<float>(pitch),
                                        static_cast<float>(roll));
}
void _SceneSetFov(double degrees) { GetSceneManager().SetSceneMgrFov(static_cast<float>(degrees)); }
