// The font cache behind D3D_CreateFont: every live D3DFont in creation
// order, under the font lock.
#pragma once

class D3DFont;

// Called by a font's destructor.
void RemoveFromFontCache(D3DFont* font);
