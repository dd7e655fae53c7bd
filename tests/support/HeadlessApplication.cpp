/*
 * Creates the global Direct3D wrapper with a windowed device that has no window, and tears both
 * down again.
 */
#include "tests/support/HeadlessApplication.h"

#include "engine/D3DApplication.h"

bool CreateHeadlessApplication(UINT width, UINT height)
{
    if (CreateD3DApplication() != 1)
        return false;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // If this fails the wrapper still exists, so DeleteHeadlessApplication is needed after a false
    // result too; it does nothing when there is no wrapper.
    return g_D3DApplication->SetDevice(nullptr, &parameters, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0) == D3D_OK;
}

void DeleteHeadlessApplication()
{
    if (g_D3DApplication == nullptr)
        return;
    g_D3DApplication->Release();
    delete g_D3DApplication;
    g_D3DApplication = nullptr;
}
