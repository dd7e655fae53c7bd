/*
 * Looks for a format the HAL device accepts for a resource type, asking Direct3D again after each
 * step down the fallback chain. The check uses the global application's adapter and back-buffer
 * format, so the application and its Direct3D object must exist first.
 */
#include "engine/gfx/DeviceFormat.h"

#include "engine/gfx/D3DApplication.h"

namespace {

// Format checks name a display format; a back buffer with alpha (or none
// yet, windowed) is checked against the display format it is shown in.
D3DFORMAT CheckedAdapterFormat(const D3DApplication& application)
{
    switch (application.m_presentParameters.BackBufferFormat) {
    case D3DFMT_A8R8G8B8: return D3DFMT_X8R8G8B8;
    case D3DFMT_A1R5G5B5: return D3DFMT_X1R5G5B5;
    case D3DFMT_UNKNOWN: {
        D3DDISPLAYMODE desktop{};
        application.m_direct3d->GetAdapterDisplayMode(application.m_adapter, &desktop);
        return desktop.Format;
    }
    default: return application.m_presentParameters.BackBufferFormat;
    }
}

} // namespace

HRESULT ChooseDeviceFormat(D3DRESOURCETYPE type, D3DFORMAT* format)
{
    if (g_D3DApplication == nullptr || g_D3DApplication->m_direct3d == nullptr)
        return E_FAIL;
    const D3DFORMAT adapterFormat = CheckedAdapterFormat(*g_D3DApplication);
    // The loop ends because every chain leads to R5G6B5: a refused A8R8G8B8 becomes A4R4G4B4, then
    // X8R8G8B8, then R5G6B5. After a failure *format holds R5G6B5, not the format asked for.
    for (;;) {
        const HRESULT result = g_D3DApplication->m_direct3d->CheckDeviceFormat(
            g_D3DApplication->m_adapter, D3DDEVTYPE_HAL, adapterFormat, 0, type, *format);
        if (SUCCEEDED(result))
            return result;
        switch (*format) {
        case D3DFMT_A8R8G8B8: *format = D3DFMT_A4R4G4B4; break;
        case D3DFMT_X8R8G8B8: *format = D3DFMT_R5G6B5; break;
        case D3DFMT_R5G6B5: return result;
        default: *format = D3DFMT_X8R8G8B8; break;
        }
    }
}
