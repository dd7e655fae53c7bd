/*
 * Keeps the display mode, the present settings, the window's style and the full-screen menu in
 * step with each other. g_Windowed is the shared state: LoadDisplaySettings sets it at start,
 * ToggleFullscreen flips it, and SetupPresentParameters and ApplyWindowStyle derive their results
 * from it. A switch fills the present settings first, then resets the device and restyles the
 * window last. The full-screen menu is tied to dialog mode, so both are turned on and off
 * together.
 */
#include "shell/Cursor.h"
#include "shell/DisplayMode.h"

#include <algorithm>

#include "engine/gfx/D3DApplication.h"
#include "engine/input/DIApplication.h"
#include "engine/sound/DSMovie9.h"
#include "engine/system/Registry.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Messages.h"
#include "platform/win32/SystemParameters.h"
#include "shell/FrameTick.h"
#include "shell/MainWindow.h"
#include "core/Settings.h"

int g_Windowed = 1;

namespace {

constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; // 0x00CA0000
constexpr DWORD kFullscreenStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU;     // 0x90080000

bool g_fullscreenMenuShown = false;


// A depth format must pass two tests: the adapter offers it as a depth surface in this display
// format, and it can be paired with the back buffer.
bool DepthFits(D3DFORMAT adapterFormat, D3DFORMAT backBuffer, D3DFORMAT depth)
{
    IDirect3D9* direct3d = g_D3DApplication->m_direct3d;
    const UINT adapter = g_D3DApplication->m_adapter;
    const D3DDEVTYPE type = g_D3DApplication->m_deviceType;
    return SUCCEEDED(direct3d->CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                                 D3DRTYPE_SURFACE, depth)) &&
           SUCCEEDED(direct3d->CheckDepthStencilMatch(adapter, type, adapterFormat, backBuffer, depth));
}

// A stored format wins if it is not 0 and fits; otherwise D32 and then D24X8 are tried. D16 is the
// last resort and is returned without a test.
D3DFORMAT ChooseDepthFormat(D3DFORMAT adapterFormat, D3DFORMAT backBuffer)
{
    int32_t stored = 0;
    ReadDwordSetting("DepthFormat", &stored);
    if (stored != 0 && DepthFits(adapterFormat, backBuffer, static_cast<D3DFORMAT>(stored)))
        return static_cast<D3DFORMAT>(stored);
    for (D3DFORMAT candidate : {D3DFMT_D32, D3DFMT_D24X8})
        if (DepthFits(adapterFormat, backBuffer, candidate))
            return candidate;
    return D3DFMT_D16;
}

bool MultiSampleFits(D3DFORMAT format, BOOL windowed, D3DMULTISAMPLE_TYPE type, DWORD quality)
{
    DWORD levels = 0;
    // Valid qualities run from 0 to levels - 1: with 4 levels, quality 3 fits and 4 does not.
    return SUCCEEDED(g_D3DApplication->m_direct3d->CheckDeviceMultiSampleType(
               g_D3DApplication->m_adapter, g_D3DApplication->m_deviceType, format, windowed, type, &levels)) &&
           quality < levels;
}

// The window's place as the player left it, for the way back from full
// screen and for the next start, which may come in full screen before any
// windowed end stores it.
void KeepWindowPlace()
{
    RECT rect{};
    // A minimized window reports a parking position off the screen, which must not replace the
    // real place.
    if (g_MainWindow != nullptr && !IsIconic(g_MainWindow) && GetWindowRect(g_MainWindow, &rect))
        RegWriteValue("main", "WindowRect", REG_BINARY, &rect, sizeof rect);
}

} // namespace

void LoadDisplaySettings()
{
    if (g_D3DApplication == nullptr)
        return;
    g_D3DApplication->SetAdapter(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL);
    int32_t fullscreen = 0;
    ReadDwordSetting("Fullscreen", &fullscreen);
    // ToggleFullscreen tests the same flag, so a game forced into full screen here also stays
    // there.
    if ((g_D3DApplication->m_capabilityFlags & D3DApplication::kWindowedDesktopFormat) == 0)
        fullscreen = 1;
    g_Windowed = fullscreen ? 0 : 1;
    // Without a colour hardware cursor the frame tick draws it.
    if ((g_D3DApplication->m_caps.CursorCaps & D3DCURSORCAPS_COLOR) == 0)
        g_HWCursor = 0;
    D3DPRESENT_PARAMETERS& parameters = g_D3DApplication->m_presentParameters;
    // Direct3D 9 allows multisampling only with the DISCARD swap effect.
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferCount = 1;
    // Must be on before SetupPresentParameters, which otherwise leaves the depth format alone.
    parameters.EnableAutoDepthStencil = TRUE;
    SetupPresentParameters();
}

// Can be run again at any time, since it derives the fields from g_Windowed, the screen size and
// the stored settings. It changes only the parameters; they take effect when the device is next
// created or reset.
void SetupPresentParameters()
{
    if (g_D3DApplication == nullptr)
        return;
    D3DPRESENT_PARAMETERS& p = g_D3DApplication->m_presentParameters;
    p.Windowed = g_Windowed != 0 ? TRUE : FALSE;
    p.BackBufferWidth = static_cast<UINT>(g_ScreenWidth);
    p.BackBufferHeight = static_cast<UINT>(g_ScreenHeight);
    int32_t fullcolor = 1;
    ReadDwordSetting("Fullcolor", &fullcolor);
    const bool x8r8g8b8 = fullcolor != 0 && (g_D3DApplication->m_capabilityFlags & D3DApplication::kFullscreenX8R8G8B8);
    // This is the full-screen choice: 32-bit colour if wanted and supported, else 16-bit. Windowed
    // display replaces it with the desktop's format below.
    p.BackBufferFormat = x8r8g8b8 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    D3DDISPLAYMODE desktop{};
    g_D3DApplication->m_direct3d->GetAdapterDisplayMode(g_D3DApplication->m_adapter, &desktop);
    if (p.Windowed)
        p.BackBufferFormat = desktop.Format;
    const D3DFORMAT adapterFormat = p.Windowed ? desktop.Format : p.BackBufferFormat;
    // Needs the final back-buffer format, so it has to follow the choices above.
    if (p.EnableAutoDepthStencil)
        p.AutoDepthStencilFormat = ChooseDepthFormat(adapterFormat, p.BackBufferFormat);
    // Direct3D 9 requires a refresh rate of 0 for a windowed device.
    if (p.Windowed)
        p.FullScreen_RefreshRateInHz = 0;
    int32_t vsync = 0;
    ReadDwordSetting("Vsync", &vsync);
    // Vsync applies in full screen only; a window always presents immediately.
    p.PresentationInterval = vsync != 0 && !p.Windowed ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    if (p.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE) {
        // The back buffer and the depth buffer must share their multisampling, so both formats
        // have to offer the quality. If one does not, the quality drops to 0 while the type stays.
        const bool fits = MultiSampleFits(p.BackBufferFormat, p.Windowed, p.MultiSampleType, p.MultiSampleQuality) &&
                          (!p.EnableAutoDepthStencil || MultiSampleFits(p.AutoDepthStencilFormat, p.Windowed,
                                                                        p.MultiSampleType, p.MultiSampleQuality));
        if (!fits)
            p.MultiSampleQuality = 0;
    }
}

// On a 1920x1080 screen an 800x600 window is centred at (560, 240), and a stored left of 1500 is
// pulled back to 1120. The stored right and bottom are not used: the size is that of the current
// logical screen.
RECT WindowedPlacement()
{
    const int width = g_ScreenWidth;
    const int height = g_ScreenHeight;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int left = (screenWidth - width) / 2;
    int top = (screenHeight - height) / 2;
    RECT stored{};
    DWORD read = 0;
    // A value of another size is ignored, which leaves the window centred.
    if (RegReadValue("main", "WindowRect", &stored, sizeof stored, &read) && read == sizeof stored) {
        // On a screen smaller than the window the upper bound would be negative; std::max keeps it
        // at 0, as std::clamp needs bounds in order.
        left = std::clamp<int>(stored.left, 0, std::max(0, screenWidth - width));
        top = std::clamp<int>(stored.top, 0, std::max(0, screenHeight - height));
    }
    return RECT{left, top, left + width, top + height};
}

void ApplyWindowStyle()
{
    HWND window = g_MainWindow;
    if (window == nullptr)
        return;
    // Keep the shown state: the style alone does not show or hide here.
    const DWORD shown = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)) & (WS_VISIBLE | WS_MINIMIZE);
    // Windows applies a changed frame style only after a SetWindowPos with SWP_FRAMECHANGED, which
    // both branches below make.
    SetWindowLongPtrA(window, GWL_STYLE, (g_Windowed ? kWindowedStyle : kFullscreenStyle) | shown);
    SetMenu(window, g_Windowed ? g_MainMenu : nullptr);
    if (g_Windowed) {
        const RECT rect = WindowedPlacement();
        // HWND_NOTOPMOST undoes the topmost place that full screen gave the window.
        SetWindowPos(window, HWND_NOTOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_FRAMECHANGED);
    } else {
        SetWindowPos(window, HWND_TOPMOST, 0, 0, g_ScreenWidth, g_ScreenHeight, SWP_FRAMECHANGED);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    SetupPresentParameters();
}

// Any movie is closed even if the switch is then refused. A switch needs a device that is not lost
// and an adapter that can run windowed.
void ToggleFullscreen()
{
    CloseMovie();
    if (g_D3DApplication == nullptr || D3D_CurrentDevice() == nullptr ||
        (g_D3DApplication->m_capabilityFlags & D3DApplication::kWindowedDesktopFormat) == 0 ||
        D3D_CurrentDevice()->TestCooperativeLevel() == D3DERR_DEVICELOST)
        return;
    g_Windowed = g_Windowed ? 0 : 1;
    SetupPresentParameters();
    if (FAILED(g_D3DApplication->Reset(nullptr))) {
        // The device's state tells two failures apart. If it still works, the mode is flipped back
        // and the settings are rebuilt; if not, the new mode stays and a reset is requested for
        // later.
        if (D3D_TestCooperativeLevel() == D3D_OK) {
            // Refused, the device unchanged: the game stays in its mode.
            g_Windowed = g_Windowed ? 0 : 1;
            SetupPresentParameters();
            return;
        }
        g_DeviceResetRequest = 1;
    }
    // Must precede ApplyWindowStyle, which moves the window to the top-left corner.
    // WindowedPlacement reads the stored place on the way back.
    if (!g_Windowed)
        KeepWindowPlace();
    ApplyWindowStyle();
    // Keys and buttons held through the switch count as held already
    // afterwards, not as new presses.
    if (g_DIApplication != nullptr)
        g_DIApplication->Poll(kInputAll);
}

void LeaveMenuAndToggleFullscreen()
{
    // Order matters: hiding the menu after the switch would strip the menu that ApplyWindowStyle
    // has just given the windowed display.
    if (!g_Windowed && g_fullscreenMenuShown)
        HideFullscreenMenu();
    ToggleFullscreen();
}

bool IsFullscreen() { return g_Windowed == 0; }

bool IsFullscreenMenuShown() { return g_fullscreenMenuShown; }

// Does nothing if the menu is already up, so each SetDialogMode(true) here is matched by one
// SetDialogMode(false) in HideFullscreenMenu.
void ShowFullscreenMenu()
{
    if (g_fullscreenMenuShown)
        return;
    // Set before FrameTick below, so IsFullscreenMenuShown already answers true during that frame.
    g_fullscreenMenuShown = true;
    // Dialog mode also keeps the game's own cursor from being drawn.
    SetDialogMode(true);
    SetMenu(g_MainWindow, g_MainMenu);
    DrawMenuBar(g_MainWindow);
    FrameTick(0);
}

void HideFullscreenMenu()
{
    if (!g_fullscreenMenuShown)
        return;
    g_fullscreenMenuShown = false;
    SetMenu(g_MainWindow, nullptr);
    SetDialogMode(false);
}
