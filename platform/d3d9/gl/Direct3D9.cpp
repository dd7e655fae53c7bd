/*
 * Answers the capability and format queries of one adapter, number 0, and hands device creation on
 * to Device::Create. The answers combine fixed tables with two pieces of process-wide state, the
 * desktop mode and the list of refused formats, which the free functions change and the queries
 * read under one mutex. The mode list is rebuilt from the desktop mode on each call, so a
 * SetDesktopDisplayMode between counting and enumerating modes can change what an index means. The
 * queries that can fail check the adapter number before the device type, so a wrong adapter gives
 * D3DERR_INVALIDCALL even when the type is wrong too.
 */
#include "platform/d3d9/gl/Direct3D9.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/gl/Device.h"
#include "platform/d3d9/gl/Formats.h"

namespace platform::d3d9 {
namespace {

// Guards g_desktop as well as the list below. It is not recursive, so code holding it must not
// call IsRefused or Desktop.
std::mutex g_modeMutex;
// Holds until SetDesktopDisplayMode replaces it. That function keeps the format at X8R8G8B8, so
// only size and refresh rate change.
D3DDISPLAYMODE g_desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
std::vector<D3DFORMAT> g_refusedFormats; // guarded by g_modeMutex

bool IsRefused(D3DFORMAT format)
{
    std::lock_guard lock(g_modeMutex);
    return std::find(g_refusedFormats.begin(), g_refusedFormats.end(), format) != g_refusedFormats.end();
}

// Returns a copy taken under the lock, so width, height and rate belong together even if another
// thread changes the mode meanwhile.
D3DDISPLAYMODE Desktop()
{
    std::lock_guard lock(g_modeMutex);
    return g_desktop;
}

// Sizes offered in full screen, up to the desktop's own.
const SIZE kModeSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

// Gives an empty list for a format other than the two display formats. Otherwise a 1366x768
// desktop gives seven modes: 1152x864 and 1280x800 fit in width but fail on height, and 1366x768
// itself comes from the table.
std::vector<D3DDISPLAYMODE> ModesOf(D3DFORMAT format)
{
    std::vector<D3DDISPLAYMODE> modes;
    if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_R5G6B5)
        return modes;
    const D3DDISPLAYMODE desktop = Desktop();
    bool desktopListed = false;
    for (const SIZE& size : kModeSizes) {
        const UINT width = static_cast<UINT>(size.cx);
        const UINT height = static_cast<UINT>(size.cy);
        if (width > desktop.Width || height > desktop.Height)
            continue;
        desktopListed |= width == desktop.Width && height == desktop.Height;
        modes.push_back({width, height, desktop.RefreshRate, format});
    }
    // A desktop size that the table lacks is added here, so a display format has at least one
    // mode, even on a desktop smaller than 640x480.
    if (!desktopListed)
        modes.push_back({desktop.Width, desktop.Height, desktop.RefreshRate, format});
    // The index taken by EnumAdapterModes counts in this order: ascending width, then ascending
    // height.
    std::sort(modes.begin(), modes.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
        return a.Width != b.Width ? a.Width < b.Width : a.Height < b.Height;
    });
    return modes;
}

// The display format fits itself, and X8R8G8B8 also takes a back buffer with alpha. The relation
// is one-way: an R5G6B5 display takes only R5G6B5.
bool BackBufferFits(D3DFORMAT display, D3DFORMAT backBuffer)
{
    if (backBuffer == display)
        return true;
    return display == D3DFMT_X8R8G8B8 && backBuffer == D3DFMT_A8R8G8B8;
}

} // namespace

void SetDesktopDisplayMode(UINT width, UINT height, UINT refreshRate)
{
    std::lock_guard lock(g_modeMutex);
    g_desktop = {width, height, refreshRate, D3DFMT_X8R8G8B8};
}

// Erasing first keeps at most one entry per format, so refusing twice and then allowing once
// leaves the format accepted.
void SetFormatRefused(D3DFORMAT format, bool refused)
{
    std::lock_guard lock(g_modeMutex);
    std::erase(g_refusedFormats, format);
    if (refused)
        g_refusedFormats.push_back(format);
}

// Starts from a zeroed structure, so a capability not named here reads as unsupported. Only
// AdapterOrdinal depends on the argument.
D3DCAPS9 DeviceCaps(UINT adapter)
{
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = adapter;
    caps.PresentationIntervals = D3DPRESENT_INTERVALS_SUPPORTED;
    caps.CursorCaps = 0; // the software cursor draws instead
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                   D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_HWTRANSFORMANDLIGHT |
                   D3DDEVCAPS_HWRASTERIZATION;
    caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                      D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ANISOTROPY | D3DPRASTERCAPS_WFOG |
                      D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF;
    caps.SrcBlendCaps = caps.DestBlendCaps = 0x3FFF;
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                       D3DPTEXTURECAPS_MIPMAP;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 8192;
    caps.MaxTextureAspectRatio = 8192;
    caps.MaxAnisotropy = 16;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                             D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.StencilCaps = D3DSTENCILCAPS_ALL;
    caps.FVFCaps = 8;
    caps.TextureOpCaps = 0x03FFFFFF;
    // The stage and light counts are the constants that also size the arrays of FixedFunctionKey.
    // The generated shaders declare their uniform arrays with literal sizes, 8 for stages and
    // lights and 6 for clip planes, so a change to these constants has to reach the shader text
    // too.
    caps.MaxTextureBlendStages = kD3DMaxTextureStages;
    caps.MaxSimultaneousTextures = kD3DMaxTextureStages;
    caps.MaxActiveLights = kD3DMaxActiveLights;
    caps.MaxUserClipPlanes = kD3DMaxUserClipPlanes;
    caps.MaxPointSize = 1.0f;
    caps.MaxPrimitiveCount = 0xFFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = kMaxStreams;
    caps.MaxStreamStride = 255;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.NumSimultaneousRTs = 1;
    return caps;
}

// The count is kept in a local because m_references no longer exists after the delete.
ULONG Direct3D9::Release()
{
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

// Null becomes an empty string, since a std::string cannot be assigned from a null pointer.
void Direct3D9::SetRendererNames(const char* renderer, const char* version)
{
    m_renderer = renderer != nullptr ? renderer : "";
    m_version = version != nullptr ? version : "";
}

HRESULT Direct3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (adapter != 0 || identifier == nullptr)
        return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    // The names go through "%s" so that a percent sign in them is not read as a format. A name
    // longer than its field is cut and still terminated.
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", m_renderer.c_str());
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", m_version.c_str());
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "%s", "DISPLAY1");
    return D3D_OK;
}

UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    return adapter == 0 ? static_cast<UINT>(ModesOf(format).size()) : 0;
}

// Valid indices run from 0 to GetAdapterModeCount - 1 for the same format. A format without modes
// gives an empty list, so even index 0 is an invalid call.
HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode)
{
    const std::vector<D3DDISPLAYMODE> modes = ModesOf(format);
    if (adapter != 0 || displayMode == nullptr || mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    return D3D_OK;
}

HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode)
{
    if (adapter != 0 || displayMode == nullptr)
        return D3DERR_INVALIDCALL;
    *displayMode = Desktop();
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT backBufferFormat, BOOL windowed)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !IsDisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    // A window shares the desktop's format. As that is X8R8G8B8, an R5G6B5 display can pass only
    // in full screen.
    if (windowed && adapterFormat != Desktop().Format)
        return D3DERR_NOTAVAILABLE;
    // An unknown back buffer format leaves the choice open and skips the match.
    if (backBufferFormat != D3DFMT_UNKNOWN && !BackBufferFits(adapterFormat, backBufferFormat))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !IsDisplayFormat(adapterFormat))
        return D3DERR_NOTAVAILABLE;
    // Buffers pass before the format lookup, so neither checkFormat nor usage affects them.
    if (resourceType == D3DRTYPE_VERTEXBUFFER || resourceType == D3DRTYPE_INDEXBUFFER)
        return D3D_OK;
    if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE)
        return D3DERR_NOTAVAILABLE;
    const FormatInfo* info = FindFormat(checkFormat);
    if (info == nullptr || IsRefused(checkFormat))
        return D3DERR_NOTAVAILABLE;
    // Depth usage is decided by the depth flag alone; a render target bit set beside it is not
    // looked at.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0)
        return info->depth ? D3D_OK : D3DERR_NOTAVAILABLE;
    // Without depth usage a depth format fails as a texture, while a surface goes on to the render
    // target test.
    if (info->depth && resourceType == D3DRTYPE_TEXTURE)
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && !info->renderTarget)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // Only single-sampled surfaces are offered.
    if (type != D3DDEVTYPE_HAL || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_NOTAVAILABLE;
    // One level means that quality 0 is the only choice. On failure the caller's value stays
    // untouched.
    if (qualityLevels != nullptr)
        *qualityLevels = 1;
    return D3D_OK;
}

// Each format is judged on its own: any render target format goes with any depth format, without
// comparing their bit depths.
HRESULT Direct3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    const FormatInfo* target = FindFormat(renderTargetFormat);
    const FormatInfo* depth = FindFormat(depthStencilFormat);
    if (type != D3DDEVTYPE_HAL || !IsDisplayFormat(adapterFormat) || target == nullptr || !target->renderTarget ||
        depth == nullptr || !depth->depth)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (adapter != 0 || caps == nullptr)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    *caps = DeviceCaps(adapter);
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device)
{
    // Cleared before the checks, so a caller that ignores the error code finds null rather than an
    // old pointer.
    if (device != nullptr)
        *device = nullptr;
    if (adapter != 0 || device == nullptr || presentParameters == nullptr)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    return Device::Create(*this, adapter, focusWindow, behaviorFlags, presentParameters, device);
}

} // namespace platform::d3d9

// A wrong SDK version gives null. Otherwise the caller owns the object's first reference and ends
// it with Release.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new platform::d3d9::Direct3D9();
}
