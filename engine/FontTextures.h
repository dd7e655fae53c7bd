// The two textures of a D3DFont (glyph atlas and double-byte cells): square,
// A4R4G4B4, managed, named for the resource report.
#pragma once

#include "platform/d3d9/D3D9.h"

class D3DTexture;

HRESULT CreateFontTexture(D3DTexture** out, int size, const char* name);
void ReleaseFontTexture(D3DTexture* texture);
IDirect3DTexture9* GetFontTextureInterface(D3DTexture* texture);
int GetFontTextureSize(D3DTexture* texture);
// Draws the source rectangle of the texture into the destination rectangle
// of the render target in the colour; render states are left as they are.
HRESULT DrawFontGlyph(D3DTexture* texture, const RECT& destination, const RECT& source, D3DCOLOR color);
