#include "shell/StoryShellHost.h"

#include "engine/gui/GuiState.h"
#include "platform/win32/Messages.h"
#include "script/story/StoryShell.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/TypedWord.h"
#include "shell/resources/Dialogs.h"
#include "shell/staffroll/StaffRoll.h"
#include "shell/title/TitleMode.h"

namespace {

class StoryShellHost final : public StoryShellServices {
public:
    HWND MainWindow() override { return g_MainWindow; }
    // The window backend reports no activation yet: the game window counts
    // as active while it exists.
    bool IsMainWindowActive() override { return g_MainWindow != nullptr; }
    bool IsWindowed() override { return g_Windowed != 0; }
    bool CheckTypedWord(const char* word) override { return ::CheckTypedWord(word); }
    // The pointer where the main window's last mouse message put it, as the
    // toolkit and the headless replay see it.
    POINT CursorInClient(bool* inside) override
    {
        RECT client{};
        const POINT point = g_GuiState.pointer;
        *inside = g_GuiState.pointerKnown && g_MainWindow != nullptr && GetClientRect(g_MainWindow, &client) &&
                  point.x >= client.left && point.x < client.right && point.y >= client.top &&
                  point.y < client.bottom;
        return point;
    }
    void ReleaseTitle() override { ::ReleaseTitle(); }
    void EndStaffRoll() override { ::EndStaffRoll(); }
};

} // namespace

void InstallStoryShellHost()
{
    static StoryShellHost host;
    SetStoryShell(&host);
    // The story opens its debug "Value List" (dialog 114) itself.
    RegisterDialogResources();
}
