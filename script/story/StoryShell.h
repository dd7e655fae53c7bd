// What the story scene asks of the shell above it: the main window, the
// typed debug word, the title and the staff roll (the system menus are
// reached through `GetSystemMenuServices`). The
// shell installs its implementation at start-up; until then (tools, tests)
// a stand-in answers that the window is active and nothing is open.
#pragma once

#include "platform/win32/Types.h"

class StoryShellServices {
public:
    virtual ~StoryShellServices() = default;

    virtual HWND MainWindow() = 0;
    virtual bool IsMainWindowActive() = 0;
    // The display is windowed (or there is no device).
    virtual bool IsWindowed() = 0;
    // The player has just typed the word.
    virtual bool CheckTypedWord(const char* word) = 0;
    // The pointer in client pixels, and whether it lies in the client area.
    virtual POINT CursorInClient(bool* inside) = 0;

    virtual void ReleaseTitle() = 0;
    virtual void EndStaffRoll() = 0;
};

StoryShellServices& GetStoryShell();
// Null goes back to the stand-in.
void SetStoryShell(StoryShellServices* services);
