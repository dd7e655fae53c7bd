// One frame: time step, device upkeep, input, 2D layers, the current mode's
// update and draw, overlays and presenting.
#pragma once

#include "core/CursorState.h"
#include "core/DialogMode.h"

// flag 1: a real frame from the message loop; 0: a repaint (step 0, no input).
void FrameTick(int flag);

extern int g_AppActive;         // last activation state of the application
extern int g_StepOneFrame;      // run one frame of 1/30 s, then suspend
extern int g_DeviceResetRequest; // reset the device on the next frame
extern double g_LastFrameTime;  // clock reading of the previous frame

extern int g_FpsFrames;        // frames counted in the running period
extern int g_FpsShownFrames;   // frames of the last finished period
extern double g_FpsPeriodStart; // 0 = not started
extern double g_FpsPeriod;     // length of the last finished period
