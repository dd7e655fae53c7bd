#include "shell/FpsOverlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DFormatName.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"

namespace {

constexpr int kCellTextureSize = 256;
constexpr DWORD kShadow = 0xFF000000;
constexpr DWORD kGreen = 0xFF00FF00;

// Made on first use; the larger one draws the shadow.
D3DFont* g_fonts[2] = {nullptr, nullptr};

D3DFont* Font(int index, LONG height)
{
    if (g_fonts[index] == nullptr) {
        LOGFONTA font{};
        font.lfHeight = height;
        font.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
        D3D_CreateFont(&g_fonts[index], &font, kCellTextureSize, 0);
    }
    return g_fonts[index];
}

} // namespace

std::string FormatFpsText(int frames, double period)
{
    D3DDISPLAYMODE mode{};
    const D3DPRESENT_PARAMETERS* parameters = nullptr;
    if (g_D3DApplication != nullptr && g_D3DApplication->m_direct3d != nullptr) {
        g_D3DApplication->m_direct3d->GetAdapterDisplayMode(g_D3DApplication->m_adapter, &mode);
        parameters = &g_D3DApplication->m_presentParameters;
    }
    int bits = 0;
    const char* backBuffer = parameters != nullptr ? D3D_GetFormatName(parameters->BackBufferFormat, &bits) : "";
    const char* depth = parameters != nullptr ? D3D_GetFormatName(parameters->AutoDepthStencilFormat, &bits) : "";
    char text[256];
    std::snprintf(text, sizeof text, "FPS=%.02f\r\n%dx%d(%s:%dHz)\r\n%s(%s)", frames / std::max(period, 1.0),
                  g_ScreenWidth, g_ScreenHeight, IsFullscreen() ? "Full" : "Win", static_cast<int>(mode.RefreshRate),
                  backBuffer, depth);
    return text;
}

void DrawFpsOverlay(int frames, double period)
{
    if (!g_ShowFps)
        return;
    D3DFont* shadow = Font(0, g_ScreenWidth * 14 / 800);
    D3DFont* line = Font(1, g_ScreenWidth * 13 / 800);
    if (shadow == nullptr || line == nullptr)
        return;
    const std::string text = FormatFpsText(frames, period);
    shadow->m_defaultColor = kShadow;
    shadow->Draw(g_ScreenRect.left + 2, g_ScreenRect.top + 2, text.c_str(), nullptr, FALSE);
    line->m_defaultColor = kGreen;
    line->Draw(g_ScreenRect.left, g_ScreenRect.top, text.c_str(), nullptr, FALSE);
}

void ReleaseFpsFonts()
{
    for (D3DFont*& font : g_fonts) {
        if (font != nullptr)
            font->Release();
        font = nullptr;
    }
}
