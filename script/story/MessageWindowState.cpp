/*
 * Holds the flags and timers that the story's commands and its frame code share, and puts them
 * back to their start values on a story reset. It also turns a script's seconds into the
 * millisecond waits kept here.
 */
#include "script/story/MessageWindowState.h"

#include <cmath>

#include "core/Settings.h"
#include "core/SystemSwitches.h"

int32_t g_SkipMode = 0;
int32_t g_AutoMode = 0;
int32_t g_SkipRunning = 0;
int32_t g_SkipHeld = 0;
int32_t g_WaitingForPlayer = 0;
uint32_t g_WaitMs = 0;
double g_CurtainTime = 0.0;
int32_t g_CurtainFlag = 0;
double g_InputBlockTime = 0.0;
double g_WheelBlockTime = 0.0;
int32_t g_MessageShown = 0;
float g_MessageFadeTime = 0.0f;
int32_t g_MessageLineCount = -1;
int32_t g_AdvLockCount = 0;
BYTE g_RestartRequested = 0;
HWND g_VariableWindow = nullptr;
uint32_t g_MessageWindowFlags = 0;
D3DCOLOR g_BackgroundColor = 0xFF000000;
uint32_t g_PageAutoWait = 0;
int32_t g_TextUnread = 0;
int32_t g_VoicePlayed = 0;
// 0..2 (the main menu's load, save and title switches) start on, as a story
// reset leaves them, so that a save point before the first reset saves.
BYTE g_SystemFlags[kSystemFlagCount] = {1, 1, 1};

// With effects switched off the fade clock starts at 0, the same value the immediate show and hide
// paths set.
float MessageFadeStart() { return g_AdvEffectEnable != 0 ? kMessageFadeSeconds : 0.0f; }

uint32_t SecondsToMilliseconds(double seconds)
{
    // 1.2345 s gives 1234, and 5000000 s saturates. Both range tests must come before the cast, as
    // converting a double that does not fit the integer type is undefined.
    const double ms = seconds * 1000.0;
    if (!(ms > 0.0)) // also NaN
        return 0;
    if (ms >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(ms);
}

void ResetMessageWindowState()
{
    g_SkipMode = 0;
    g_SkipRunning = 0;
    g_SkipHeld = 0;
    g_WaitingForPlayer = 0;
    g_WaitMs = 0;
    g_CurtainTime = 0.0;
    g_CurtainFlag = 0;
    g_InputBlockTime = 0.0;
    g_WheelBlockTime = 0.0;
    g_MessageShown = 0;
    g_MessageFadeTime = 0.0f;
    g_MessageLineCount = -1;
    g_AdvLockCount = 0;
    g_RestartRequested = 0;
    g_BackgroundColor = 0xFF000000;
    g_PageAutoWait = 0;
    g_TextUnread = 0;
    g_VoicePlayed = 0;
    for (int flag : {0, 1, 2})
        g_SystemFlags[flag] = 1;
    g_SystemLoadSwitch = g_SystemSaveSwitch = g_SystemTitleSwitch = 1;
    // Flags 3, 7 and 8 keep their values; 3 goes with auto mode, which is kept too.
    for (int flag : {4, 5, 6, 9})
        g_SystemFlags[flag] = 0;
}
