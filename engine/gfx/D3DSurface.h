// Depth-stencil (and other plain) surfaces the engine makes again after a
// device reset from the description they were made with.
#pragma once

#include <string>

#include "engine/gfx/DeviceResource.h"
#include "platform/d3d9/D3D9.h"

class D3DSurface final : public DeviceResource {
public:
    D3DSurface() { g_SurfaceList.Add(this); }
    D3DSurface(const D3DSurface&) = delete;
    D3DSurface& operator=(const D3DSurface&) = delete;

    // Decrements; at 0 destroys the surface. Returns the remaining count.
    int Release();
    // Makes the surface again from its description when a reset released it.
    HRESULT Restore();

    void OnLostDevice() override;
    HRESULT OnResetDevice() override;
    void LogReportLine() const override;

    int m_references = 1;
    std::string m_name;
    IDirect3DSurface9* m_surface = nullptr;
    D3DSURFACE_DESC m_desc{};
    // -1 when the surface is not a render target (lockable) or not a
    // depth-stencil surface (discard).
    int m_lockable = -1;
    int m_discard = -1;

private:
    ~D3DSurface();
};

HRESULT D3D_CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multiSampleQuality, BOOL discard, D3DSurface** out, HANDLE* sharedHandle);
