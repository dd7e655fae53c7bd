// The display around the Direct3D device: present settings, windowed and
// full-screen styles of the main window, and the top-row menu of full screen.
#pragma once

#include "platform/win32/Types.h"
#include "core/DialogMode.h"

extern int g_Windowed; // the display is windowed

// The default adapter's capabilities and the stored display mode
// ("Fullscreen", forced when windowed display is impossible) into the
// wrapper's present settings, with a depth buffer. Needs the wrapper.
void LoadDisplaySettings();
void SetupPresentParameters();
void ApplyWindowStyle();
void ToggleFullscreen();
// In full screen with the top-row menu shown, takes the menu away first.
void LeaveMenuAndToggleFullscreen();
bool IsFullscreen();

// The windowed main window's rectangle for a client area of the logical
// screen size: centred, or at the stored "WindowRect" left and top, kept on
// the screen.
RECT WindowedPlacement();

// The top-row menu of full-screen mode (shown when the pointer reaches the
// top row): attach it inside a dialog-mode bracket, or take it away.
bool IsFullscreenMenuShown();
void ShowFullscreenMenu();
void HideFullscreenMenu();
