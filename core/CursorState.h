// The game's mouse cursor as the game subsystems set it: the kind to show
// (a 32-pixel cell of "cursor.png", copied into a texture of its own) and
// an optional target the pointer moves towards. The shell draws it.
#pragma once

#include "platform/d3d9/D3D9.h"

extern int g_CursorKind;      // the kind to show next
extern int g_ShownCursorKind; // 4 forces the cursor picture to be set again

// Applies the kind (0 while a black disguise is up) when it changed, or
// always after g_ShownCursorKind was set to 4. False on a device error; a
// missing cursor picture shows no cursor and answers true.
bool UpdateCursor();
int GetCursorKind();
// Kind 4 re-applies the current kind at once instead.
void SetCursorKind(int kind);
// Client coordinates; -1 cancels.
void SetCursorTarget(int x, int y);
POINT GetCursorTarget();
// The shown cell, or null before the first UpdateCursor that found a device.
IDirect3DTexture9* CursorTexture();
void ReleaseCursorPictures();
