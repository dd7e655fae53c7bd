/*
 * Chooses the display mode from the settings and the adapter, creates the device on the game
 * window and frees it again. All three functions share g_D3DApplication, and LoadDisplaySettings
 * has to run before CreateGameDevice, which uses the adapter and present settings it leaves there.
 */
#include "shell/DeviceStartup.h"

#include "engine/D3DApplication.h"
#include "engine/D3DReport.h"
#include "platform/win32/MessageBox.h"
#include "shell/DisplayMode.h"
#include "shell/Settings.h"

namespace {

// Multithreaded, hardware vertex processing.
constexpr DWORD kBehaviour = D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING;
constexpr DWORD kOpaqueBlack = 0xFF000000;
constexpr DWORD kMemoryReport = 1;

} // namespace

void LoadDisplaySettings()
{
    if (g_D3DApplication == nullptr)
        return;
    g_D3DApplication->SetAdapter(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL);
    int32_t fullscreen = 0;
    ReadDwordSetting("Fullscreen", &fullscreen);
    // An adapter without this flag cannot run windowed, so the stored choice is overridden.
    if ((g_D3DApplication->m_capabilityFlags & D3DApplication::kWindowedDesktopFormat) == 0)
        fullscreen = 1;
    g_Windowed = fullscreen ? 0 : 1;
    D3DPRESENT_PARAMETERS& parameters = g_D3DApplication->m_presentParameters;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferCount = 1;
    // Set before SetupPresentParameters, which picks a depth format only when this is on.
    parameters.EnableAutoDepthStencil = TRUE;
    SetupPresentParameters();
}

bool CreateGameDevice(HWND window)
{
    // The null test must stay first, since SetDevice is called through the same pointer. Either
    // failure leads to the same message.
    if (g_D3DApplication == nullptr ||
        FAILED(g_D3DApplication->SetDevice(window, nullptr, g_D3DApplication->m_adapter,
                                           g_D3DApplication->m_deviceType, kBehaviour))) {
        MessageBoxA(window,
                    "Direct3Dの初期化に失敗しました。ビデオカードのドライバを更新するか、\r\n"
                    "起動設定を変えてもだめな場合は動作基準を満たしていない可能性があります。",
                    "エラー", MB_OK | MB_ICONERROR);
        return false;
    }
    ApplyWindowStyle();
    D3D_LogResources(kMemoryReport);
    // Depth 1.0 is the far end, so anything drawn afterwards can pass the depth test.
    g_D3DApplication->m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kOpaqueBlack, 1.0f, 0);
    return true;
}

void ReleaseGameDevice()
{
    if (g_D3DApplication == nullptr)
        return;
    g_D3DApplication->Release();
    delete g_D3DApplication;
    // With the pointer cleared, a repeated call returns at the check above.
    g_D3DApplication = nullptr;
}
