// The shell as a story or a floor asks it, with the pointer where a test puts
// it: inside the window at `cursor` unless `inside` is cleared.
#pragma once

#include "script/story/StoryShell.h"

class CursorShell final : public StoryShellServices {
public:
    HWND MainWindow() override { return nullptr; }
    bool IsMainWindowActive() override { return true; }
    bool IsWindowed() override { return true; }
    bool CheckTypedWord(const char*) override { return false; }
    POINT CursorInClient(bool* in) override
    {
        *in = inside;
        return cursor;
    }
    void ReleaseTitle() override {}
    void EndStaffRoll() override {}

    POINT cursor{0, 0};
    bool inside = true;
};
