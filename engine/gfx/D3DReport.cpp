/*
 * Writes graphics diagnostics to the log: the current display mode, memory figures, and tables of
 * the registered effects, surfaces, textures and planes. D3D_LogResources picks sections by flag
 * and holds g_GraphicsLock while it walks the resource lists, then calls the object report with
 * the lock released. Each table is a count, a header and one virtual LogReportLine call per entry;
 * resources that show a surface format their line through LogSurfaceReportLine.
 */
#include "engine/gfx/D3DReport.h"

#include <cstdint>
#include <string>

#include "engine/system/ByteSize.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFormatName.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/DeviceResource.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"

namespace {

// The column positions match the format string in LogSurfaceReportLine: Ref starts at column 11,
// Pool at 31, Format at 45 and Name at 65. Change the two together.
constexpr const char kSurfaceHeader[] = "Ptr        Ref          Size   Pool          Format              Name";
constexpr const char kEffectHeader[] = "Ptr        Ref   Param  Tech   Func   Creator                    Name";

// An empty list gets just its title with a count of 0, without header or rule.
void LogSection(const char* title, const DeviceResourceList& list, const char* header)
{
    LogPrintf("\r\n%s: %d", title, list.Count());
    if (list.Count() == 0)
        return;
    LogPrintf("%s", header);
    LogPrintf("%s", std::string(91, '-').c_str());
    for (int i = 0; i < list.Count(); ++i)
        list.At(i)->LogReportLine();
}

} // namespace

void D3D_LogDisplayMode()
{
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return;
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    const D3DPRESENT_PARAMETERS& parameters = g_D3DApplication->m_presentParameters;
    D3DDISPLAYMODE mode{};
    if (FAILED(device->GetDisplayMode(0, &mode)))
        return;
    int bits = 0;
    // Called for the bit count it stores in bits; the returned name is not needed here.
    D3D_GetFormatName(mode.Format, &bits);
    // The size comes from the present parameters, while depth and refresh rate come from the
    // adapter's current mode, which in windowed mode is the desktop's.
    LogPrintf(parameters.Windowed ? "\r\nChanged windowed mode: %dx%dx%d:%dHz" : "\r\nChanged fullscreen mode: %dx%dx%d:%dHz",
              parameters.BackBufferWidth, parameters.BackBufferHeight, bits, mode.RefreshRate);
    IDirect3DSurface9* surface = nullptr;
    D3DSURFACE_DESC desc;
    if (SUCCEEDED(device->GetRenderTarget(0, &surface))) {
        if (SUCCEEDED(surface->GetDesc(&desc)))
            LogPrintf("Back Buffer: %dx%d(%s)", desc.Width, desc.Height, D3D_GetFormatName(desc.Format, nullptr));
        // GetRenderTarget added a reference, so it is given back even when GetDesc fails.
        surface->Release();
    }
    if (parameters.EnableAutoDepthStencil && SUCCEEDED(device->GetDepthStencilSurface(&surface))) {
        if (SUCCEEDED(surface->GetDesc(&desc)))
            LogPrintf("Depth Buffer: %dx%d(%s)", desc.Width, desc.Height, D3D_GetFormatName(desc.Format, nullptr));
        surface->Release();
    }
}

HRESULT D3D_GetVideoMemory(DWORD, uint64_t* total, uint64_t* free)
{
    // One pool of memory here: what the device says textures may still use.
    *total = 0;
    *free = 0;
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return LogFailure("", E_FAIL);
    *total = *free = g_D3DApplication->m_device->GetAvailableTextureMem();
    return D3D_OK;
}

void D3D_LogVideoMemory(DWORD caps, const char* label)
{
    uint64_t total = 0;
    uint64_t free = 0;
    // The result is not checked: without a device both figures are already 0 and the line shows
    // that.
    D3D_GetVideoMemory(caps, &total, &free);
    LogPrintf("%-24s: %s(free: %s)", label, FormatByteSize(total).c_str(), FormatByteSize(free).c_str());
}

void D3D_LogResources(DWORD flags)
{
    {
        // Texture and surface destructors take this same lock before leaving their lists, so the
        // indexes and counts stay valid during the walk.
        ScopedLock lock(g_GraphicsLock);
        if ((flags & kReportMemory) && g_D3DApplication != nullptr && g_D3DApplication->m_device != nullptr) {
            LogPrintf("\r\n%-24s: %s", "AvailableTextureMem",
                      FormatByteSize(g_D3DApplication->m_device->GetAvailableTextureMem()).c_str());
            D3D_LogVideoMemory(DDSCAPS_VIDEOMEMORY, "Video Memory");
            D3D_LogVideoMemory(DDSCAPS_LOCALVIDMEM, "Local Video Memory");
            D3D_LogVideoMemory(DDSCAPS_NONLOCALVIDMEM, "Non-Local Video Memory");
            D3D_LogVideoMemory(DDSCAPS_TEXTURE, "Texture Memory");
        }
        if (flags & kReportEffects)
            LogSection("Effect Count", g_EffectList, kEffectHeader);
        if (flags & kReportSurfaces)
            LogSection("Surface Count", g_SurfaceList, kSurfaceHeader);
        if (flags & kReportTextures)
            LogSection("Texture Count", g_TextureList, kSurfaceHeader);
        if (flags & kReportPlanes)
            LogSection("Plane Count", g_PlaneList, kSurfaceHeader);
    }
    // The models keep their own lock; their report comes last.
    D3D_ReportObjects(flags);
}

void LogSurfaceReportLine(const void* object, int references, UINT width, UINT height, D3DPOOL pool,
                          D3DFORMAT format, const char* name)
{
    // The pointer column is eight hex digits, so a 64-bit address shows only its low 32 bits.
    LogPrintf("%08x   %3d   %4d x %4d   %-11s   %-18s  %s",
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(object)), references, width, height,
              D3D_GetPoolName(pool), D3D_GetFormatName(format, nullptr), name != nullptr ? name : "(no name)");
}
