// An overlay sink that keeps every piece, blend change and text it is given.
#pragma once

#include <string>
#include <vector>

#include "core/ScreenLayout.h"
#include "dungeon/hud/OverlaySink.h"

// Stands in for the device in overlay tests. Calls are stored in order, one list for each kind, so
// the order between a band and a text is not kept. Arrays and strings are copied, so the caller's
// buffers need not outlive the call.
class RecordingOverlaySink final : public OverlaySink {
public:
    struct Piece {
        float dest[4];
        float source[4];
        D3DCOLOR color;
        // Also 0 again after RestoreBlend.
        DWORD blendSource; // 0 before any SetBlend
        DWORD blendDest;
    };
    struct BandCall {
        float top, bottom;
        D3DCOLOR topColor, bottomColor;
    };
    struct TextCall {
        int x, y;
        std::string text;
        D3DCOLOR color;
    };

    void SetBlend(DWORD source, DWORD dest) override
    {
        m_source = source;
        m_dest = dest;
    }
    void RestoreBlend() override
    {
        m_source = 0;
        m_dest = 0;
        // Counts each call, whether or not a blend was set before it.
        ++restores;
    }
    void Quad(D3DTexture*, const float dest[4], const float source[4], D3DCOLOR color) override
    {
        pieces.push_back({{dest[0], dest[1], dest[2], dest[3]},
                          {source[0], source[1], source[2], source[3]},
                          color,
                          m_source,
                          m_dest});
    }
    // The horizontal extent is dropped; only heights and colours are kept.
    void Band(float, float top, float, float bottom, D3DCOLOR topColor, D3DCOLOR bottomColor) override
    {
        bands.push_back({top, bottom, topColor, bottomColor});
    }
    void Text(D3DFont*, int x, int y, const char* text, D3DCOLOR color) override { texts.push_back({x, y, text, color}); }

    std::vector<Piece> pieces;
    std::vector<BandCall> bands;
    std::vector<TextCall> texts;
    int restores = 0;

private:
    DWORD m_source = 0;
    DWORD m_dest = 0;
};

// The 800 x 600 layout at scale 1 for one test.
class LayoutScope {
public:
    LayoutScope(double scale = 1.0, RECT rect = {0, 0, 800, 600})
        : m_scale(g_ScreenScale), m_rect(g_ScreenRect)
    {
        // The initialisers have already saved the old values. Scopes must end in the reverse order
        // of their making, or an older layout is put back too late.
        g_ScreenScale = scale;
        g_ScreenRect = rect;
    }
    ~LayoutScope()
    {
        g_ScreenScale = m_scale;
        g_ScreenRect = m_rect;
    }
    // A copy would put the saved layout back a second time.
    LayoutScope(const LayoutScope&) = delete;
    LayoutScope& operator=(const LayoutScope&) = delete;

private:
    double m_scale;
    RECT m_rect;
};
