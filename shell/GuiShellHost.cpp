/*
 * Lets the window toolkit read the shell's screen size and balloon settings and steer the pointer,
 * through one static adapter object that InstallGuiShellHost registers.
 */
#include "shell/Cursor.h"
#include "shell/GuiShellHost.h"

#include "engine/gui/GuiHost.h"
#include "core/Settings.h"

namespace {

class GuiShellHost final : public GuiHost {
public:
    int32_t ScreenWidth() override { return g_ScreenWidth; }
    int32_t ScreenHeight() override { return g_ScreenHeight; }
    bool BalloonEnabled() override { return g_BalloonEnable != 0; }
    int32_t BalloonTimeMs() override { return g_BalloonTime; }
    // Without the :: this method would call itself.
    void SetCursorKind(int32_t kind) override { ::SetCursorKind(kind); }
    void SetCursorTarget(int32_t x, int32_t y) override { ::SetCursorTarget(x, y); }
};

// Static, so the registered pointer stays valid while the program runs.
GuiShellHost g_guiShellHost;

} // namespace

void InstallGuiShellHost() { SetGuiHost(&g_guiShellHost); }
