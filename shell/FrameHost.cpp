#include "shell/FrameHost.h"

#include "engine/sound/DSMovie9.h"
#include "engine/gui/GuiWindow.h"
#include "engine/system/ServiceSlot.h"
#include "shell/InputDevices.h"

// The :: picks the toolkit's global function; a plain call would find this method again and
// recurse without end.
void FrameHost::UpdateGui(double step) { ::UpdateGui(step); }
void FrameHost::DrawGui() { ::DrawGui(); }

namespace {

// No device yet: the frame tick returns before touching anything.
class NoDeviceHost final : public FrameHost {
public:
    bool IsMoviePlaying() override { return ::IsMoviePlaying(); }
    // FrameTick returns on this false before its device check, so it never acts on the S_OK and
    // false answers below.
    bool CanDraw() override { return false; }
    HRESULT TestCooperativeLevel() override { return S_OK; }
    bool ResetDevice() override { return false; }
    void PollInput(DWORD devices) override { PollInputDevices(devices); }
    void AdvanceSpriteGroup(double) override {}
    void UpdatePlanes(double) override {}
    void BeginScene() override {}
    void Clear(DWORD, float, DWORD) override {}
    void Set2DStates() override {}
    void DrawPlanes() override {}
    void DrawSpriteGroup() override {}
    void EndScene() override {}
    HRESULT Present() override { return S_OK; }
};

ServiceSlot<FrameHost, NoDeviceHost> g_host;

} // namespace

FrameHost& GetFrameHost() { return g_host.Get(); }
void SetFrameHost(FrameHost* host) { g_host.Set(host); }
