// The device calls the toolkit draws with: its render states, pictures
// drawn from a texel rectangle onto a screen rectangle, and coloured text.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/win32/Types.h"

class D3DFont;
class D3DTexture;

// False without a device.
bool CanDrawGui();
void SetGuiPointFiltering();
// Alpha blending, no depth test, clamped addressing, point filtering.
void SetGuiDrawStates();
void SetGuiTextureAddressing(D3DTEXTUREADDRESS mode);
// Adds the colour to the picture instead of blending it over.
void SetGuiAdditiveBlending(bool on);
// The picture's texels stretched over the screen rectangle; a source whose
// top is below its bottom draws the texels upside down.
void DrawGuiPicture(D3DTexture* picture, const RECT& screen, const RECT& texels);
// The text in the colour, colour codes honoured.
void DrawGuiText(D3DFont* font, int x, int y, const char* text, const RECT* clip, DWORD color);
