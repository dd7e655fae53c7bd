// Drawing the title screen: the items layer by layer (the effect layer
// between layers 7 and 8), then the hovered and the pressed item over
// them, then the item balloon.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

class D3DTexture;
class TitleItem;

// Set by every DrawTitle; the update checks whether it drew this frame.
extern bool g_TitleDrawn;

// Draws the title and its balloon into the back buffer. Returns 1.
int DrawTitle();
// The title without its balloon, kept as the "title" layer.
void CaptureTitle();
// The whole title into the target texture (null: the back buffer).
void DrawTitleTo(D3DTexture* target);
// One item in a state (0 normal, 1 hover, 2 pressed): the highest picture
// at or below the state, its tracks, shadow, dimming and highlight
// (strength 0..255), and after 500 ms of hovering its balloon. 0 when the
// item has no picture for the state.
HRESULT DrawTitleItem(TitleItem& item, int state, int strength, double hoverTime);
// A quad over dest (left, top, right, bottom), scaled about its centre and
// turned by the angle (radians); source in texels (null: the whole texture).
HRESULT DrawTexturedQuad(const float* source, const float* dest, D3DCOLOR color, D3DTexture* texture, float scaleX,
                         float scaleY, float angle);
