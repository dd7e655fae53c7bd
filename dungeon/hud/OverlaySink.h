// Where the status panel and the message log put their pieces: the device
// by default, a recorder in tests. Coordinates are screen pixels.
#pragma once

#include "platform/d3d9/D3D9.h"

class D3DFont;
class D3DTexture;

class OverlaySink {
public:
    virtual ~OverlaySink() = default;
    // Blend factors (D3DBLEND) for what follows, until RestoreBlend.
    virtual void SetBlend(DWORD source, DWORD dest) = 0;
    // The factors from before the first SetBlend.
    virtual void RestoreBlend() = 0;
    // dest and source are (left, top, right, bottom); source in texels.
    virtual void Quad(D3DTexture* texture, const float dest[4], const float source[4], D3DCOLOR color) = 0;
    // An untextured band from top to bottom across [left, right], shaded from
    // topColor to bottomColor.
    virtual void Band(float left, float top, float right, float bottom, D3DCOLOR topColor, D3DCOLOR bottomColor) = 0;
    virtual void Text(D3DFont* font, int x, int y, const char* text, D3DCOLOR color) = 0;
};

// Draws on g_D3DApplication's device.
OverlaySink& GetDeviceOverlaySink();
