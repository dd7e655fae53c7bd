// The game window's side of a movie: each new picture goes into a texture of
// its own and is drawn letterboxed on black into the back buffer. The states
// it changes are put back, so the game draws as before once the movie ends.
#pragma once

#include "platform/d3d9/D3D9.h"

// Draws the picture (rows of BGRA pixels) into destination, in back-buffer
// pixels, over black.
HRESULT DrawMoviePicture(IDirect3DDevice9* device, const BYTE* pixels, LONG pitch, LONG width, LONG height,
                         const RECT& destination);

// The movie player's presenter: draws through g_D3DApplication's device into
// the destination (window client pixels, scaled to the back buffer) and
// presents. Nothing without a device.
void PresentMoviePicture(HWND window, const BYTE* pixels, LONG pitch, LONG width, LONG height,
                         const RECT& destination);

// Lets go of the texture when the movie closes.
void ReleaseMovieScreen();
