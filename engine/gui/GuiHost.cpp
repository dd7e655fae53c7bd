#include "engine/gui/GuiHost.h"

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

DefaultGuiHost g_defaultHost;
GuiHost* g_host = nullptr;

} // namespace

GuiHost& GetGuiHost() { return g_host != nullptr ? *g_host : g_defaultHost; }
void SetGuiHost(GuiHost* host) { g_host = host; }
