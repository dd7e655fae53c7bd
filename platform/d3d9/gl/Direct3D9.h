// The Direct3D object: one adapter (the GL renderer), its display modes,
// the formats it accepts and the capabilities its devices report.
#pragma once

#include <string>

#include "platform/d3d9/D3D9.h"

namespace platform::d3d9 {

// Lives on the heap and is reference-counted: the destructor is private, so outside code can
// neither delete it nor place it on the stack, and the last Release frees it. The queries keep no
// state between calls; the members hold just the count and the two names that GetAdapterIdentifier
// reports.
class Direct3D9 final : public IDirect3D9 {
public:
    Direct3D9() = default;

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;

    // Makes 0 the one valid adapter number, which the other methods test for.
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device) override;

    // Devices name the renderer once they have a context.
    void SetRendererNames(const char* renderer, const char* version);

private:
    // Private so that destruction goes through Release, the one place that deletes the object.
    ~Direct3D9() override = default;

    // Starts at 1 for the creator, who therefore calls Release without an AddRef of its own.
    ULONG m_references = 1;
    // Reported as the adapter description until SetRendererNames replaces it; m_version is
    // likewise reported as the driver.
    std::string m_renderer = "OpenGL 3.3 renderer";
    std::string m_version = "OpenGL 3.3";
};

// The capabilities every device of this layer has.
D3DCAPS9 DeviceCaps(UINT adapter);

} // namespace platform::d3d9
