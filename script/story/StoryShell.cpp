/*
 * Keeps the shell that the story scene talks to in one ServiceSlot, paired with a built-in
 * NoShell. GetStoryShell returns a reference, so callers need no null test on the services
 * themselves.
 */
#include "script/story/StoryShell.h"

#include "engine/system/ServiceSlot.h"

namespace {

// No shell: no window to be inactive, no title or staff roll open.
class NoShell final : public StoryShellServices {
public:
    // The window can be null, so callers test it before they convert coordinates.
    HWND MainWindow() override { return nullptr; }
    bool IsMainWindowActive() override { return true; }
    bool IsWindowed() override { return true; }
    bool CheckTypedWord(const char*) override { return false; }
    POINT CursorInClient(bool* inside) override
    {
        *inside = false;
        return POINT{0, 0};
    }
    void ReleaseTitle() override {}
    void EndStaffRoll() override {}
};

ServiceSlot<StoryShellServices, NoShell> g_shell;

} // namespace

StoryShellServices& GetStoryShell() { return g_shell.Get(); }
void SetStoryShell(StoryShellServices* services) { g_shell.Set(services); }
