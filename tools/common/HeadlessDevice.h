// The program's Direct3D wrapper with a windowed device of the given size
// for a tool that draws headless (through EGL when no window is registered):
// an A8R8G8B8 back buffer and a D24S8 depth buffer.
#pragma once

#include "engine/gfx/D3DApplication.h"

inline bool MakeHeadlessDevice(UINT width, UINT height)
{
    if (CreateD3DApplication() != 1)
        return false;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    return SUCCEEDED(g_D3DApplication->SetDevice(nullptr, &parameters, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0));
}
