/*
 * Keeps a reference-counted Direct3D surface together with the description needed to make it
 * again. D3D_CreateDepthStencilSurface fills m_desc and m_discard; on device loss a default-pool
 * surface is released, and after the reset Restore creates a new one from those fields. Only the
 * surface is remade, not its pixels. Objects join g_SurfaceList on construction and leave it in
 * the destructor, which Release runs at zero references.
 */
#include "engine/gfx/D3DSurface.h"

#include <new>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DReport.h"
#include "engine/system/Lock.h"
#include "engine/system/ResultLog.h"

D3DSurface::~D3DSurface()
{
    ScopedLock lock(g_GraphicsLock);
    if (m_surface != nullptr)
        m_surface->Release();
    g_SurfaceList.Remove(this);
}

int D3DSurface::Release()
{
    const int left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3DSurface::Restore()
{
    // A surface that still exists is left alone, so repeated calls do not leak or replace it.
    if (m_surface != nullptr)
        return D3D_OK;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return LogFailure("D3DSurface::Restore", E_FAIL);
    const D3DSURFACE_DESC& d = m_desc;
    HRESULT result;
    // The two -1 markers choose the kind of surface, with depth-stencil tested first. A discard of
    // FALSE is 0, not -1, so it still counts as depth-stencil.
    if (m_discard != -1)
        result = device->CreateDepthStencilSurface(d.Width, d.Height, d.Format, d.MultiSampleType,
                                                   d.MultiSampleQuality, m_discard, &m_surface, nullptr);
    else if (m_lockable != -1)
        result = device->CreateRenderTarget(d.Width, d.Height, d.Format, d.MultiSampleType, d.MultiSampleQuality,
                                            m_lockable, &m_surface, nullptr);
    else
        result = device->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, d.Pool, &m_surface, nullptr);
    if (FAILED(result))
        LogFailure("D3DSurface::Restore", result);
    return result;
}

void D3DSurface::OnLostDevice()
{
    // Direct3D 9 refuses a Reset while default-pool surfaces are alive; surfaces in other pools
    // survive it and are kept.
    if (m_desc.Pool == D3DPOOL_DEFAULT && m_surface != nullptr) {
        m_surface->Release();
        m_surface = nullptr;
    }
}

HRESULT D3DSurface::OnResetDevice() { return m_desc.Pool == D3DPOOL_DEFAULT ? Restore() : D3D_OK; }

void D3DSurface::LogReportLine() const
{
    // While the surface is released the line shows a zeroed description instead of the remembered
    // size.
    const D3DSURFACE_DESC desc = m_surface != nullptr ? m_desc : D3DSURFACE_DESC{};
    LogSurfaceReportLine(this, m_references, desc.Width, desc.Height, desc.Pool, desc.Format,
                         m_name.empty() ? nullptr : m_name.c_str());
}

HRESULT D3D_CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multiSampleQuality, BOOL discard, D3DSurface** out, HANDLE* sharedHandle)
{
    *out = nullptr;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return E_FAIL;
    auto* surface = new (std::nothrow) D3DSurface();
    if (surface == nullptr)
        return E_OUTOFMEMORY;
    HRESULT result = device->CreateDepthStencilSurface(width, height, format, multiSample, multiSampleQuality,
                                                       discard, &surface->m_surface, sharedHandle);
    // Restore works from this description, so a surface that cannot be described counts as a
    // failed creation.
    if (SUCCEEDED(result))
        result = surface->m_surface->GetDesc(&surface->m_desc);
    if (FAILED(result)) {
        LogFailure("D3DSurface::CreateDepthStencilSurface", result);
        // Drops the sole reference, which deletes the object, releases any surface it got and
        // takes it off the list.
        surface->Release();
        return result;
    }
    // Marks the object as depth-stencil for Restore; the value is also the discard argument used
    // then.
    surface->m_discard = discard;
    *out = surface;
    return D3D_OK;
}
