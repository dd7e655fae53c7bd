// The game's mouse cursor: the kinds are the 32-pixel cells of "cursor.png",
// drawn by the frame tick (the device has no hardware cursor), and an
// optional automatic move of the pointer towards a target.
#pragma once

extern int g_CursorKind; // the kind to show next

// Applies the kind (0 while a black disguise is up) when it changed, or
// always after g_ShownCursorKind was set to 4. False on a device error; a
// missing cursor picture shows no cursor and answers true.
bool UpdateCursor();
int GetCursorKind();
// Kind 4 re-applies the current kind at once instead.
void SetCursorKind(int kind);
// Client coordinates; -1 cancels.
void SetCursorTarget(int x, int y);
// One frame of the automatic move (setting "CursorAutoMove").
void StepCursorAutoMove();
// Draws the cursor at the pointer unless a dialog is up.
void DrawSoftwareCursor();
void ReleaseCursorPictures();

// One step of the automatic move from position towards target at the speed
// (at least 1); answers whether the move goes on (false: at the target).
bool StepTowards(double position[2], const int target[2], int speed);
