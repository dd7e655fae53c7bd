// The program's Direct3D wrapper with a headless windowed device of the
// given size, for benchmarks of the engine's graphics and the particle
// gallery, and its release.
#pragma once

#include "engine/gfx/D3DApplication.h"

inline void CreateWrapperDevice(UINT width, UINT height)
{
    CreateD3DApplication();
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    g_D3DApplication->SetDevice(nullptr, &parameters, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0);
}

inline void ReleaseWrapperDevice()
{
    g_D3DApplication->Release();
    delete g_D3DApplication;
    g_D3DApplication = nullptr;
}
