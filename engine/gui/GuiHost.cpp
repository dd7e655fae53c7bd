/*
 * Keeps the host the toolkit asks for screen size, balloon settings and cursor; the fallback
 * answers with fixed values and ignores cursor calls, so callers need no null check.
 */
#include "engine/gui/GuiHost.h"

#include "engine/system/ServiceSlot.h"

namespace {

class DefaultGuiHost final : public GuiHost {
public:
    int32_t ScreenWidth() override { return 800; }
    int32_t ScreenHeight() override { return 600; }
    bool BalloonEnabled() override { return true; }
    int32_t BalloonTimeMs() override { return 500; }
    void SetCursorKind(int32_t) override {}
    void SetCursorTarget(int32_t, int32_t) override {}
};

ServiceSlot<GuiHost, DefaultGuiHost> g_host;

} // namespace

GuiHost& GetGuiHost() { return g_host.Get(); }
void SetGuiHost(GuiHost* host) { g_host.Set(host); }
