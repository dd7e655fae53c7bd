// The game's mouse cursor on screen: drawn by the frame tick (the device has
// no hardware cursor), and the automatic move of the pointer towards the
// target the game set.
#pragma once

#include "core/CursorState.h"

// One frame of the automatic move (setting "CursorAutoMove").
void StepCursorAutoMove();
// Draws the cursor at the pointer unless a dialog is up.
void DrawSoftwareCursor();
// One step of the automatic move from position towards target at the speed
// (at least 1); answers whether the move goes on (false: at the target).
bool StepTowards(double position[2], const int target[2], int speed);
