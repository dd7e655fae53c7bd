// The piece of the frame the drawn cursor covers, kept as the cursor is
// drawn, so that a copy of the finished frame (mode 0's dimmed picture of
// the game) can be taken without the pointer in it.
#pragma once

#include "platform/d3d9/D3D9.h"

// Keeps the back buffer's pixels in the cell (clipped to the back buffer),
// before the cursor is drawn over them.
void KeepUnderCursor(IDirect3DDevice9* device, const RECT& cell);
// A frame without the cursor keeps nothing.
void ForgetUnderCursor();
// Puts the kept pixels back into a copy of the whole back buffer (of its size
// or scaled), taken since the cursor was drawn.
void PutBackUnderCursor(IDirect3DDevice9* device, IDirect3DSurface9* copy);
// Forgets the piece and releases its texture (before the device goes).
void ReleaseUnderCursor();
