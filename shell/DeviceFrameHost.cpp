#include "shell/DeviceFrameHost.h"

#include "engine/D3DApplication.h"
#include "engine/D3DPlane.h"
#include "engine/DSMovie9.h"
#include "shell/InputDevices.h"
#include "shell/Settings.h"

namespace {

DeviceFrameHost g_deviceHost;

IDirect3DDevice9* Device() { return g_D3DApplication != nullptr ? g_D3DApplication->m_device : nullptr; }

} // namespace

bool DeviceFrameHost::IsMoviePlaying() { return ::IsMoviePlaying(); }

bool DeviceFrameHost::CanDraw() { return Device() != nullptr; }

HRESULT DeviceFrameHost::TestCooperativeLevel() { return D3D_TestCooperativeLevel(); }

bool DeviceFrameHost::ResetDevice() { return SUCCEEDED(g_D3DApplication->Reset(nullptr)); }

void DeviceFrameHost::PollInput(DWORD devices) { PollInputDevices(devices); }

void DeviceFrameHost::UpdatePlanes(double step) { D3D_UpdatePlanes(step); }

void DeviceFrameHost::BeginScene() { Device()->BeginScene(); }

void DeviceFrameHost::Clear(DWORD color, float depth, DWORD stencil)
{
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, color, depth, stencil);
}

void DeviceFrameHost::Set2DStates()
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

void DeviceFrameHost::DrawPlanes() { D3D_DrawPlanes(); }

void DeviceFrameHost::EndScene() { Device()->EndScene(); }

HRESULT DeviceFrameHost::Present() { return g_D3DApplication->Present(nullptr, nullptr, nullptr, nullptr); }

bool CreateGameDevice(HWND window)
{
    if (g_D3DApplication == nullptr && !CreateD3DApplication())
        return false;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = static_cast<UINT>(g_ScreenWidth);
    parameters.BackBufferHeight = static_cast<UINT>(g_ScreenHeight);
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    const DWORD multithreadedHardwareVertices = 0x44;
    if (FAILED(g_D3DApplication->SetDevice(window, &parameters, g_D3DApplication->m_adapter, D3DDEVTYPE_HAL,
                                           multithreadedHardwareVertices)))
        return false;
    const DWORD opaqueBlack = 0xFF000000;
    g_deviceHost.Clear(opaqueBlack, 1.0f, 0);
    SetFrameHost(&g_deviceHost);
    return true;
}

void ReleaseGameDevice()
{
    SetFrameHost(nullptr);
    if (g_D3DApplication == nullptr)
        return;
    g_D3DApplication->Release();
    delete g_D3DApplication;
    g_D3DApplication = nullptr;
}
