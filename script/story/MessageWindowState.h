// The story scene's shared flags and timers: what the update, the draw, the
// message text and the small commands read and set between frames. All of
// them go back to their start values in ResetAdv.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Types.h"

extern int32_t g_SkipMode;         // skip switched on (button, menu or key)
extern int32_t g_AutoMode;         // auto-advance switched on
extern int32_t g_SkipRunning;      // skipping in this frame
extern int32_t g_SkipHeld;         // the script forbids skipping (system flag 4)
extern int32_t g_WaitingForPlayer; // the page is complete and waits to be dismissed
extern uint32_t g_WaitMs;          // remaining wait of the page or of _wait
extern double g_CurtainTime;       // the curtain clock; the script is held while above 0
extern int32_t g_CurtainFlag;      // 1 = the curtain closes, 0 = it opens
extern double g_InputBlockTime;    // input pause after the backlog opens or closes
extern double g_WheelBlockTime;    // the wheel does not advance while above 0
extern int32_t g_MessageShown;     // the message window is shown
extern float g_MessageFadeTime;    // fade clock of showing or hiding the window
extern int32_t g_MessageLineCount; // lines on the current page; -1 once dismissed
extern int32_t g_AdvLockCount;     // things that hold the script (an open link choice)
extern BYTE g_RestartRequested;    // the update ends with RestartAdv
extern HWND g_VariableWindow;      // the debug variable dialog, null when closed
extern uint32_t g_MessageWindowFlags; // kWindowSetUp | kWindowShown
extern D3DCOLOR g_BackgroundColor;    // behind the scene, set by _setbgcolor
extern uint32_t g_PageAutoWait;       // how long auto mode lets the page stand
extern int32_t g_TextUnread;          // the current page had not been read before
extern int32_t g_VoicePlayed;         // a voice was started for the page and not stopped since

constexpr uint32_t kWindowSetUp = 1;
constexpr uint32_t kWindowShown = 2;

// The fade of showing or hiding the message window.
constexpr float kMessageFadeSeconds = 0.2f;

// System flags of _SetSystemFlag: 0, 1, 2 the main menu's load, save and
// title switches, 3 auto mode, 4 skip held back, 5 backlog forbidden, 6
// messages not logged, 7 no system menu; the others are kept for whoever
// reads them.
constexpr int kSystemFlagCount = 10;
extern BYTE g_SystemFlags[kSystemFlagCount];

// The fade time for a window that starts showing or hiding now.
float MessageFadeStart();

// Whole milliseconds of a script's seconds, truncated: negative and NaN give
// 0, values past the 32-bit range saturate.
uint32_t SecondsToMilliseconds(double seconds);

// Puts every value above back to its start (auto mode keeps its value).
void ResetMessageWindowState();
