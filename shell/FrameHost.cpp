#include "shell/FrameHost.h"

#include "engine/D3DApplication.h"
#include "engine/D3DPlane.h"
#include "engine/DSMovie9.h"
#include "platform/win32/Messages.h"
#include "shell/InputDevices.h"
#include "shell/MainWindow.h"

namespace {

IDirect3DDevice9* Device() { return g_D3DApplication != nullptr ? g_D3DApplication->m_device : nullptr; }

// The frame tick's screen: the Direct3D wrapper's device, drawing into the
// main window. Without a device, CanDraw stops the frame before drawing.
class DeviceHost final : public FrameHost {
public:
    bool IsMoviePlaying() override { return ::IsMoviePlaying(); }

    bool CanDraw() override
    {
        return Device() != nullptr && g_MainWindow != nullptr && IsWindowVisible(g_MainWindow) &&
               !IsIconic(g_MainWindow);
    }

    HRESULT TestCooperativeLevel() override { return D3D_TestCooperativeLevel(); }
    bool ResetDevice() override { return SUCCEEDED(g_D3DApplication->Reset(nullptr)); }
    void PollInput(DWORD devices) override { PollInputDevices(devices); }
    void AdvanceSpriteGroup(double) override {}
    void UpdatePlanes(double step) override { D3D_UpdatePlanes(step); }
    void UpdateGui(double) override {}
    void BeginScene() override { Device()->BeginScene(); }

    void Clear(DWORD color, float depth, DWORD stencil) override
    {
        const bool hasDepth = g_D3DApplication->m_presentParameters.EnableAutoDepthStencil != FALSE;
        Device()->Clear(0, nullptr, D3DCLEAR_TARGET | (hasDepth ? D3DCLEAR_ZBUFFER : 0), color, depth, stencil);
    }

    void Set2DStates() override
    {
        IDirect3DDevice9* device = Device();
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    void DrawPlanes() override { D3D_DrawPlanes(); }
    void DrawSpriteGroup() override {}
    void DrawGui() override {}
    void EndScene() override { Device()->EndScene(); }
    HRESULT Present() override { return g_D3DApplication->Present(nullptr, nullptr, nullptr, nullptr); }
};

DeviceHost g_deviceHost;
FrameHost* g_host = nullptr;

} // namespace

FrameHost& GetFrameHost() { return g_host != nullptr ? *g_host : g_deviceHost; }
void SetFrameHost(FrameHost* host) { g_host = host; }
