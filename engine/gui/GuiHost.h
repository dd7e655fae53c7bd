// What the window toolkit needs of the shell: the screen size, the help
// balloon settings and the pointer picture. The shell installs its host at
// start-up; without one the toolkit works on an 800 x 600 screen with
// balloons after 500 ms.
#pragma once

#include <cstdint>

#include "platform/win32/Types.h"

class GuiHost {
public:
    virtual ~GuiHost() = default;

    virtual int32_t ScreenWidth() = 0;
    virtual int32_t ScreenHeight() = 0;
    virtual bool BalloonEnabled() = 0;
    virtual int32_t BalloonTimeMs() = 0;
    virtual void SetCursorKind(int32_t kind) = 0;
    // Where the pointer moves to, in the main window's client pixels;
    // (-1, -1) clears the target.
    virtual void SetCursorTarget(int32_t x, int32_t y) = 0;
};

GuiHost& GetGuiHost();
void SetGuiHost(GuiHost* host); // null: the built-in defaults
