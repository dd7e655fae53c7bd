// The program's Direct3D wrapper with a windowed device of the given size
// for a tool or benchmark that draws headless (through EGL when no window is
// registered): an A8R8G8B8 back buffer, and a D24S8 depth buffer when asked
// (2D drawing needs none, and a depth buffer changes what a depth test does).
#pragma once

#include "engine/gfx/D3DApplication.h"

inline bool MakeHeadlessDevice(UINT width, UINT height, bool depthBuffer = false)
{
    if (CreateD3DApplication() != 1)
        return false;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.EnableAutoDepthStencil = depthBuffer ? TRUE : FALSE;
    parameters.AutoDepthStencilFormat = depthBuffer ? D3DFMT_D24S8 : D3DFMT_UNKNOWN;
    return SUCCEEDED(g_D3DApplication->SetDevice(nullptr, &parameters, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0));
}

inline void ReleaseHeadlessDevice()
{
    if (g_D3DApplication == nullptr)
        return;
    g_D3DApplication->Release();
    delete g_D3DApplication;
    g_D3DApplication = nullptr;
}
