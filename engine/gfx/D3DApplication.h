// The program's one Direct3D 9 wrapper: the Direct3D object and the device,
// the adapter and present parameters they were made with, the capabilities,
// and copies of the camera, transforms and viewport that other parts read
// instead of asking the device.
#pragma once

#include "platform/d3d9/D3D9.h"

class D3DApplication {
public:
    // Bit values of m_capabilityFlags.
    static constexpr DWORD kFullscreenX8R8G8B8 = 1;
    static constexpr DWORD kWindowedDesktopFormat = 2;

    // Records the adapter and device type with their capabilities; the
    // result is that of the windowed check.
    HRESULT SetAdapter(UINT adapter, D3DDEVTYPE type);
    // Creates the device (logged as "D3DApp::SetDevice"); null parameters
    // keep the stored ones.
    HRESULT SetDevice(HWND focusWindow, const D3DPRESENT_PARAMETERS* parameters, UINT adapter, D3DDEVTYPE type,
                      DWORD behavior);
    // Resets the device, releasing and restoring every registered resource
    // under g_GraphicsLock; null parameters keep the stored ones. A reset
    // the device refuses while it still works leaves it, its parameters and
    // the resources as they were.
    HRESULT Reset(const D3DPRESENT_PARAMETERS* parameters);
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion);
    // Releases the device, then the Direct3D object.
    void Release();
    // Keeps a copy of the world, view and projection matrices.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);

    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    UINT m_adapter = 0;
    D3DPRESENT_PARAMETERS m_presentParameters{};
    D3DDEVTYPE m_deviceType{};
    DWORD m_capabilityFlags = 0;
    D3DCAPS9 m_caps{};
    D3DADAPTER_IDENTIFIER9 m_adapterIdentifier{};
    // Last values of D3D_SetPerspective (field of view in radians) and D3D_SetLookAt.
    float m_fieldOfView = 0.0f;
    float m_aspect = 0.0f;
    float m_nearZ = 0.0f;
    float m_farZ = 0.0f;
    D3DVECTOR m_eye{};
    D3DVECTOR m_target{};
    D3DVECTOR m_up{};
    D3DMATRIX m_world{};
    D3DMATRIX m_view{};
    D3DMATRIX m_projection{};
    D3DVIEWPORT9 m_viewport{};
    // Set while a reset's restore phase stopped early: the device counts as
    // not reset until a later reset restores everything.
    bool m_restorePending = false;
};

extern D3DApplication* g_D3DApplication;

// Replaces the wrapper by a fresh one with a new Direct3D object; 1 on
// success, else 0 with no wrapper left.
int CreateD3DApplication();

// The program's device, or null while there is no wrapper or device.
IDirect3DDevice9* D3D_CurrentDevice();

// The device's cooperative level; D3DERR_DEVICENOTRESET while a reset has
// not restored every resource yet, so that the frame tick resets again.
HRESULT D3D_TestCooperativeLevel();

// Fills a rectangle (left, top, right, bottom; null: the whole render target)
// of the current render target by drawing it, with the current blending.
HRESULT D3D_ColorFill(const float* rect, D3DCOLOR color);
HRESULT D3D_ColorFillRect(const RECT* rect, D3DCOLOR color);
