// The toolkit's own state shared by its window, input, drawing and balloon
// code: the focus, the help balloon's delay, the swallowed keys, the key
// repeat and the mouse drag.
#pragma once

#include <cstdint>

#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"

class GuiBalloon;
class GuiWindow;

struct GuiState {
    GuiWindow* focused = nullptr;
    GuiBalloon* helpBalloon = nullptr;
    double balloonClock = 0.0;    // seconds since the last focus or cursor change
    int32_t balloonCountdown = 0; // ms until the help balloon may open
    bool helpBalloonFailed = false; // its picture could not be loaded
    LOGFONTA defaultFont{};
    bool swallowInput = false;    // until a frame with nothing pressed
    int32_t repeatKey = 0;
    double repeatTimer = 0.0;
    int32_t dragRegion = 0;       // GuiMouseRegion of the held left button
    int32_t dragOffset = 0;       // pointer y below the thumb top at the press
    bool pointerKnown = false;    // the pointer has moved over the main window
    POINT pointer{};              // its last position there, client pixels
};

extern GuiState g_GuiState;

// Restarts the help balloon's delay and closes the balloon.
void ResetGuiBalloon();
