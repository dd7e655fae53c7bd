// Making layers: colour fields, pictures (and copies of picture layers),
// captures of the screen or of a picture layer, and sprite layers. Each
// replaces the layers of its name and joins the end of the layer list.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "script/story/layers/Layer.h"

// The failure of a copy or capture whose source layer does not exist:
// nothing was made.
constexpr HRESULT kLayerSourceMissing = D3DERR_NOTFOUND;

// A w x h (design pixels) field of the colour at the game area's top left;
// a null name is "BG".
HRESULT CreateColorLayer(D3DCOLOR color, const char* name, int priority, float width, float height);
// The picture (a path below "bmp\") or, for "#NAME", a copy of the picture
// layer NAME. Kind kLayerStand stands on its feet and is not scaled to the
// screen; the factors repeat the picture.
HRESULT CreatePictureLayer(const char* path, int kind, const char* name, int priority, float factorX,
                           float factorY);
// The sprite file or, for "#NAME", a copy of the sprite layer NAME; null
// when it cannot be made.
LayerSprite* CreateSpriteLayer(const char* file, const char* name, int priority);
// Stretches the whole back buffer into level 0 of the plane's texture.
HRESULT CopyBackBufferToPlane(D3DPlane* plane, D3DTEXTUREFILTERTYPE filter);
