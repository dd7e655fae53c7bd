/*
 * Carries out the frame host's calls on the Direct3D wrapper, the planes, the sprites and the
 * sample model, and manages the device's life around them. CreateGameDevice installs the single
 * g_deviceHost only after everything else has succeeded, and ReleaseGameDevice removes it before
 * anything is freed. The host holds no state of its own. Its scene, clear and state methods use
 * the current device unchecked, so they need one to exist, which CanDraw tests.
 */
#include "shell/DeviceFrameHost.h"

#include "dungeon/stage/StageFunctions.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DReport.h"
#include "engine/gfx/Sprite.h"
#include "engine/sound/DSMovie9.h"
#include "platform/win32/Messages.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/SampleModel.h"
#include "shell/UnderCursor.h"
#include "shell/InputDevices.h"
#include "core/Settings.h"

namespace {

DeviceFrameHost g_deviceHost;
// The sprites the frame tick advances and draws.
constexpr int kFrameSpriteGroup = 0;

} // namespace

// The leading :: reaches the global function; without it the method would call itself.
bool DeviceFrameHost::IsMoviePlaying() { return ::IsMoviePlaying(); }

// The device test comes first, then the window must exist, be visible and not be minimized.
bool DeviceFrameHost::CanDraw()
{
    return D3D_CurrentDevice() != nullptr && g_MainWindow != nullptr && IsWindowVisible(g_MainWindow) && !IsIconic(g_MainWindow);
}

HRESULT DeviceFrameHost::TestCooperativeLevel() { return D3D_TestCooperativeLevel(); }

bool DeviceFrameHost::ResetDevice() { return SUCCEEDED(g_D3DApplication->Reset(nullptr)); }

void DeviceFrameHost::PollInput(DWORD devices) { PollInputDevices(devices); }

void DeviceFrameHost::UpdatePlanes(double step) { D3D_UpdatePlanes(step); }

void DeviceFrameHost::UpdateModels(double step) { UpdateSampleModel(step); }

void DeviceFrameHost::DrawModels() { DrawSampleModel(); }

void DeviceFrameHost::BeginScene() { D3D_CurrentDevice()->BeginScene(); }

void DeviceFrameHost::Clear(DWORD color, float depth, DWORD stencil)
{
    const D3DFORMAT depthFormat = g_D3DApplication->m_presentParameters.AutoDepthStencilFormat;
    // Direct3D 9 fails a clear that names a stencil buffer when the depth format has none, so the
    // flag is added only for D24S8.
    const bool hasStencil = depthFormat == D3DFMT_D24S8;
    D3D_CurrentDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (hasStencil ? D3DCLEAR_STENCIL : 0), color, depth,
                    stencil);
}

// Point filtering keeps 2D pictures sharp at their own size. With depth testing off, later drawing
// covers earlier drawing, so the order of the draw calls decides what is on top.
void DeviceFrameHost::Set2DStates()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

void DeviceFrameHost::DrawPlanes() { D3D_DrawPlanes(); }

void DeviceFrameHost::AdvanceSpriteGroup(double step) { ::AdvanceSpriteGroup(step, kFrameSpriteGroup); }

void DeviceFrameHost::DrawSpriteGroup() { ::DrawSpriteGroup(kFrameSpriteGroup); }

void DeviceFrameHost::EndScene() { D3D_CurrentDevice()->EndScene(); }

HRESULT DeviceFrameHost::Present() { return g_D3DApplication->Present(nullptr, nullptr, nullptr, nullptr); }

bool CreateGameDevice(HWND window)
{
    // An existing wrapper is kept together with its settings; one is created only when there is
    // none.
    if (g_D3DApplication == nullptr && !CreateD3DApplication())
        return false;
    // The launcher leaves the present settings; a start without it uses the
    // stored ones.
    if (g_D3DApplication->m_presentParameters.BackBufferWidth == 0)
        LoadDisplaySettings();
    const DWORD multithreadedHardwareVertices = 0x44;
    if (FAILED(g_D3DApplication->SetDevice(window, nullptr, g_D3DApplication->m_adapter,
                                           g_D3DApplication->m_deviceType, multithreadedHardwareVertices)))
        return false;
    // Comes after SetDevice, so a failed start returns before the window is restyled or shown.
    ApplyWindowStyle();
    const DWORD memoryReport = 1;
    D3D_LogResources(memoryReport);
    const DWORD opaqueBlack = 0xFF000000;
    g_deviceHost.Clear(opaqueBlack, 1.0f, 0);
    SetFrameHost(&g_deviceHost);
    return true;
}

// The host goes first, so no frame can reach the device through it during the release. The model,
// the under-cursor store and the stage follow while the wrapper still exists, and they are
// released even if there is no wrapper.
void ReleaseGameDevice()
{
    SetFrameHost(nullptr);
    ReleaseSampleModel();
    ReleaseUnderCursor();
    BTL_ReleaseStage();
    if (g_D3DApplication == nullptr)
        return;
    g_D3DApplication->Release();
    delete g_D3DApplication;
    // Cleared so that a second release stops at the check above and CreateGameDevice can make a
    // new wrapper.
    g_D3DApplication = nullptr;
}
