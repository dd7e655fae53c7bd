/*
 * Builds a short text with the frame rate, screen size, refresh rate and buffer formats and draws
 * it in the screen's corner when g_ShowFps is on. DrawFpsOverlay gets the shared font from Font,
 * which makes it on first use, and draws the text twice, as shadow and as green line.
 * ReleaseFpsFonts drops the font, and the next draw makes it anew.
 */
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

// Made on first use. The shadow is drawn with the same font as the line: a
// larger one stuck out beside the green text as a second copy.
D3DFont* g_font = nullptr;

// The height counts only when the font is made; later calls return the existing font until
// ReleaseFpsFonts clears it.
D3DFont* Font(LONG height)
{
    if (g_font == nullptr) {
        LOGFONTA font{};
        font.lfHeight = height;
        font.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
        D3D_CreateFont(&g_font, &font, kCellTextureSize, 0);
    }
    return g_font;
}

} // namespace

std::string FormatFpsText(int frames, double period)
{
    // Zeroed, so the refresh rate reads 0 if there is no wrapper to ask.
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
    // The divisor is at least 1.0: 120 frames in 2.0 give 60.00, but 30 frames in 0.5 give 30.00,
    // not 60.00. A longer text is cut to fit the buffer.
    std::snprintf(text, sizeof text, "FPS=%.02f\r\n%dx%d(%s:%dHz)\r\n%s(%s)", frames / std::max(period, 1.0),
                  g_ScreenWidth, g_ScreenHeight, IsFullscreen() ? "Full" : "Win", static_cast<int>(mode.RefreshRate),
                  backBuffer, depth);
    return text;
}

void DrawFpsOverlay(int frames, double period)
{
    if (!g_ShowFps)
        return;
    // The font grows with the screen in whole pixels: 13 at width 800, 16 at 1024.
    D3DFont* font = Font(g_ScreenWidth * 13 / 800);
    if (font == nullptr)
        return;
    const std::string text = FormatFpsText(frames, period);
    // The shadow goes first, two pixels right and down, so the green text lies on top of it.
    font->m_defaultColor = kShadow;
    font->Draw(g_ScreenRect.left + 2, g_ScreenRect.top + 2, text.c_str(), nullptr, FALSE);
    font->m_defaultColor = kGreen;
    font->Draw(g_ScreenRect.left, g_ScreenRect.top, text.c_str(), nullptr, FALSE);
}

void ReleaseFpsFonts()
{
    if (g_font != nullptr)
        g_font->Release();
    g_font = nullptr;
}
