/*
 * Manages the life of the Direct3D device: creation with a fallback to software vertex processing,
 * reset with the release and restore of registered resources, and presenting. SetAdapter fills
 * m_caps, which SetDevice then reads to choose the vertex processing. A reset that could not
 * restore everything leaves m_restorePending set, and D3D_TestCooperativeLevel turns that into a
 * request for another reset. The free functions that use the device go through g_D3DApplication
 * and return null or E_FAIL while it or its device is missing.
 */
#include "engine/gfx/D3DApplication.h"

#include "engine/gfx/D3DFormatName.h"
#include "engine/gfx/D3DReport.h"
#include "engine/gfx/DeviceResource.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"
#include "platform/os/PlatformLog.h"

D3DApplication* g_D3DApplication = nullptr;

namespace {

// Lines of the platform layer (shader builds, refused formats) join the log.
void LogPlatformLine(const char* line) { LogPrintf("%s", line); }

// The release phase of a reset, in the order effects, surfaces, planes,
// textures; the restore phase runs effects, textures, planes, surfaces.
void ReleaseResources()
{
    // Direct3D 9 refuses a reset while default-pool resources are alive, so the registered objects
    // get OnLostDevice before the device is reset.
    DeviceResourceList* const order[] = {&g_EffectList, &g_SurfaceList, &g_PlaneList, &g_TextureList};
    for (DeviceResourceList* list : order) {
        for (int i = 0; i < list->Count(); ++i)
            list->At(i)->OnLostDevice();
    }
}

HRESULT RestoreResources()
{
    for (int i = 0; i < g_EffectList.Count(); ++i)
        g_EffectList.At(i)->OnResetDevice(); // an effect's result does not stop the restore
    DeviceResourceList* const order[] = {&g_TextureList, &g_PlaneList, &g_SurfaceList};
    for (DeviceResourceList* list : order) {
        for (int i = 0; i < list->Count(); ++i) {
            const HRESULT result = list->At(i)->OnResetDevice();
            // The first failure ends the pass and leaves the later resources unrestored; Reset
            // records this in m_restorePending.
            if (FAILED(result))
                return result;
        }
    }
    return D3D_OK;
}

const char* BehaviorName(DWORD behavior)
{
    if (behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return "Hardware vp";
    if (behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        return "Software vp";
    return "Unknown";
}

const char* DeviceTypeName(D3DDEVTYPE type)
{
    switch (type) {
    case D3DDEVTYPE_HAL: return "HAL";
    case D3DDEVTYPE_REF: return "REF";
    case D3DDEVTYPE_NULLREF: return "NULLREF";
    default: return "Unknown";
    }
}

} // namespace

int CreateD3DApplication()
{
    if (g_D3DApplication != nullptr) {
        // The wrapper has no destructor that drops its interfaces, so Release must come before the
        // delete.
        g_D3DApplication->Release();
        delete g_D3DApplication;
    }
    platform::SetPlatformLogSink(LogPlatformLine);
    g_D3DApplication = new D3DApplication();
    g_D3DApplication->m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (g_D3DApplication->m_direct3d == nullptr) {
        delete g_D3DApplication;
        g_D3DApplication = nullptr;
        return 0;
    }
    return 1;
}

HRESULT D3DApplication::SetAdapter(UINT adapter, D3DDEVTYPE type)
{
    HRESULT result = m_direct3d->GetDeviceCaps(adapter, type, &m_caps);
    D3DDISPLAYMODE desktop{};
    if (SUCCEEDED(result))
        result = m_direct3d->GetAdapterDisplayMode(adapter, &desktop);
    if (FAILED(result))
        return LogFailure("", result);
    // The bits describe one adapter and device type; another pair starts
    // from none.
    if (adapter != m_adapter || type != m_deviceType)
        m_capabilityFlags = 0;
    if (SUCCEEDED(m_direct3d->CheckDeviceType(adapter, type, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE)))
        m_capabilityFlags |= kFullscreenX8R8G8B8;
    result = m_direct3d->CheckDeviceType(adapter, type, desktop.Format, desktop.Format, TRUE);
    if (SUCCEEDED(result))
        m_capabilityFlags |= kWindowedDesktopFormat;
    // The pair is recorded even when the windowed check failed, and that failure is then the
    // return value.
    m_adapter = adapter;
    m_deviceType = type;
    return result;
}

HRESULT D3DApplication::SetDevice(HWND focusWindow, const D3DPRESENT_PARAMETERS* parameters, UINT adapter,
                                  D3DDEVTYPE type, DWORD behavior)
{
    constexpr const char* kName = "D3DApp::SetDevice";
    if (parameters != nullptr)
        m_presentParameters = *parameters;
    // The old device goes before the new one is made, so a failure up to and including
    // CreateDevice leaves m_device null.
    if (m_device != nullptr) {
        m_device->Release();
        m_device = nullptr;
    }
    HRESULT result = SetAdapter(adapter, type);
    if (FAILED(result))
        return result;

    if (behavior == 0)
        behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // Hardware processing needs both hardware transform and lighting and a vertex shader version
    // above 1.1: a 2.0 device keeps it, a 1.1 device is switched to software. The two flags
    // exclude each other, so one is cleared as the other is set.
    if ((behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) &&
        (!(m_caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) || m_caps.VertexShaderVersion <= D3DVS_VERSION(1, 1))) {
        behavior = (behavior & ~D3DCREATE_HARDWARE_VERTEXPROCESSING) | D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
    // With this flag the runtime serialises device calls, which makes calls from several threads
    // valid.
    behavior |= D3DCREATE_MULTITHREADED;
    // CreateDevice may write into the parameters, for example the window's client size where a
    // windowed back buffer was given as 0 x 0; the viewport below relies on those final sizes.
    result = m_direct3d->CreateDevice(adapter, type, focusWindow, behavior, &m_presentParameters, &m_device);
    if (FAILED(result))
        return LogFailure(kName, result);
    m_adapter = adapter;

    // From here on a failure is returned with the new device still in m_device.
    result = m_direct3d->GetAdapterIdentifier(adapter, 0, &m_adapterIdentifier);
    if (FAILED(result))
        return LogFailure(kName, result);
    const LARGE_INTEGER& version = m_adapterIdentifier.DriverVersion;
    LogPrintf("Display Driver Name: %s", m_adapterIdentifier.Description);
    LogPrintf("Driver File Name: %s", m_adapterIdentifier.Driver);
    // Each half of the 64-bit version holds two 16-bit numbers: a high part of 0x0008000F and a
    // low part of 0x000A0102 print as 8.15.10.0258.
    LogPrintf("Driver Version: %d.%02d.%02d.%04d", HIWORD(static_cast<DWORD>(version.u.HighPart)),
              LOWORD(static_cast<DWORD>(version.u.HighPart)), HIWORD(version.u.LowPart), LOWORD(version.u.LowPart));
    if (m_adapterIdentifier.WHQLLevel != 0)
        LogPrintf("WHQL Certified.");
    LogPrintf("Device Type: %s", DeviceTypeName(type));
    LogPrintf("Behavior: %s", BehaviorName(behavior));
    LogPrintf("Pixel Shader: %d.%d", static_cast<int>(D3DSHADER_VERSION_MAJOR(m_caps.PixelShaderVersion)),
              static_cast<int>(D3DSHADER_VERSION_MINOR(m_caps.PixelShaderVersion)));
    LogPrintf("Vertex Shader: %d.%d", static_cast<int>(D3DSHADER_VERSION_MAJOR(m_caps.VertexShaderVersion)),
              static_cast<int>(D3DSHADER_VERSION_MINOR(m_caps.VertexShaderVersion)));

    D3DDISPLAYMODE desktop{};
    result = m_direct3d->GetAdapterDisplayMode(adapter, &desktop);
    if (FAILED(result))
        return LogFailure(kName, result);
    int bits = 0;
    D3D_GetFormatName(desktop.Format, &bits);
    // A refresh rate of 0 stands for the adapter's default and is left out of the line.
    if (desktop.RefreshRate != 0)
        LogPrintf("Desktop: %dx%dx%d(%dHz)", desktop.Width, desktop.Height, bits, desktop.RefreshRate);
    else
        LogPrintf("Desktop: %dx%dx%d", desktop.Width, desktop.Height, bits);

    const D3DVIEWPORT9 viewport = {0, 0, m_presentParameters.BackBufferWidth, m_presentParameters.BackBufferHeight,
                                   0.0f, 1.0f};
    result = SetViewport(&viewport);
    D3D_LogDisplayMode();
    if (FAILED(result))
        return LogFailure(kName, result);
    return result;
}

HRESULT D3DApplication::Reset(const D3DPRESENT_PARAMETERS* parameters)
{
    constexpr const char* kName = "D3DApplication::Reset";
    ScopedLock lock(g_GraphicsLock);
    if (m_device == nullptr)
        return E_FAIL;
    HRESULT result = m_device->TestCooperativeLevel();
    // A lost device cannot be reset yet, so this returns before any resource is released.
    if (result == D3DERR_DEVICELOST)
        return LogFailure(kName, result);

    ReleaseResources();
    // Kept before the overwrite, because both the caller's parameters and the device's Reset can
    // change the stored ones.
    const D3DPRESENT_PARAMETERS previous = m_presentParameters;
    if (parameters != nullptr)
        m_presentParameters = *parameters;
    result = m_device->Reset(&m_presentParameters);
    // D3D_OK after a failed reset means that the device still works. If it does not, neither
    // branch runs: the resources stay released and the new parameters stay stored for the next
    // attempt.
    if (FAILED(result) && m_device->TestCooperativeLevel() == D3D_OK) {
        // Refused with the device as it was (a resource that should have
        // been released still lives): it goes on in its old mode.
        m_presentParameters = previous;
        // The restore outcome goes only into the flag; the caller still gets the code of the
        // refused reset.
        m_restorePending = FAILED(RestoreResources());
    } else if (SUCCEEDED(result)) {
        result = RestoreResources();
        m_restorePending = FAILED(result);
        if (SUCCEEDED(result))
            D3D_LogDisplayMode();
    }
    if (FAILED(result))
        LogFailure(kName, result);
    return result;
}

HRESULT D3DApplication::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow,
                                const void* dirtyRegion)
{
    if (m_device == nullptr)
        return E_FAIL;
    const HRESULT result = m_device->Present(sourceRect, destRect, destWindow, dirtyRegion);
    if (FAILED(result))
        LogFailure("D3DApplication::Present", result);
    return result;
}

void D3DApplication::Release()
{
    if (m_device != nullptr)
        m_device->Release();
    m_device = nullptr;
    if (m_direct3d != nullptr)
        m_direct3d->Release();
    m_direct3d = nullptr;
}

HRESULT D3DApplication::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (m_device == nullptr || matrix == nullptr)
        return E_FAIL;
    // The copy is stored before the device call and stays even when that call fails; states other
    // than these three reach the device only.
    if (state == D3DTS_VIEW)
        m_view = *matrix;
    else if (state == D3DTS_PROJECTION)
        m_projection = *matrix;
    else if (state == D3DTS_WORLD)
        m_world = *matrix;
    return m_device->SetTransform(state, matrix);
}

HRESULT D3DApplication::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (m_device == nullptr)
        return E_FAIL;
    return m_device->GetTransform(state, matrix);
}

HRESULT D3DApplication::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (m_device == nullptr || viewport == nullptr)
        return E_FAIL;
    m_viewport = *viewport;
    return m_device->SetViewport(viewport);
}

IDirect3DDevice9* D3D_CurrentDevice()
{
    return g_D3DApplication != nullptr ? g_D3DApplication->m_device : nullptr;
}

HRESULT D3D_TestCooperativeLevel()
{
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return E_FAIL;
    const HRESULT result = g_D3DApplication->m_device->TestCooperativeLevel();
    // A working device with unrestored resources reports as not reset; a failure of the device
    // itself passes through unchanged.
    if (SUCCEEDED(result) && g_D3DApplication->m_restorePending)
        return D3DERR_DEVICENOTRESET;
    return result;
}

HRESULT D3D_ColorFill(const float* rect, D3DCOLOR color)
{
    constexpr const char* kName = "D3D_ColorFill";
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return E_FAIL;
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    float area[4];
    if (rect != nullptr) {
        for (int i = 0; i < 4; ++i)
            area[i] = rect[i];
    } else {
        IDirect3DSurface9* target = nullptr;
        HRESULT result = device->GetRenderTarget(0, &target);
        if (FAILED(result))
            return LogFailure(kName, result);
        D3DSURFACE_DESC desc;
        result = target->GetDesc(&desc);
        // GetRenderTarget added a reference, which is dropped before the result test so that both
        // paths release it.
        target->Release();
        if (FAILED(result))
            return LogFailure(kName, result);
        area[0] = area[1] = 0.0f;
        area[2] = static_cast<float>(desc.Width);
        area[3] = static_cast<float>(desc.Height);
    }
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
    };
    // Strip order is top left, top right, bottom left, bottom right, so the two triangles share a
    // diagonal. Positions are already in pixels (XYZRHW, rhw 1) and skip the transforms: {10, 20,
    // 110, 70} covers 100 by 50 pixels.
    const Vertex quad[4] = {
        {area[0], area[1], 0.0f, 1.0f, color},
        {area[2], area[1], 0.0f, 1.0f, color},
        {area[0], area[3], 0.0f, 1.0f, color},
        {area[2], area[3], 0.0f, 1.0f, color},
    };
    HRESULT result = device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    if (FAILED(result))
        return LogFailure(kName, result);
    // Keeps the last bound texture out of the fill; a failure is only logged.
    result = device->SetTexture(0, nullptr);
    if (FAILED(result))
        LogFailure("D3D_SetTexture", result);
    // DrawPrimitiveUP leaves stream 0 unset, and the vertex format and the empty texture stage
    // also stay changed, so later drawing has to set its own.
    result = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    if (FAILED(result))
        return LogFailure(kName, result);
    return result;
}

HRESULT D3D_ColorFillRect(const RECT* rect, D3DCOLOR color)
{
    if (rect == nullptr)
        return D3D_ColorFill(nullptr, color);
    const float area[4] = {static_cast<float>(rect->left), static_cast<float>(rect->top),
                           static_cast<float>(rect->right), static_cast<float>(rect->bottom)};
    return D3D_ColorFill(area, color);
}
