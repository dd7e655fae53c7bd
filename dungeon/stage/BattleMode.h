// The dungeon's top-level mode: the frame's update and draw of the stage,
// the main window's messages while it runs, the field test view that enters
// it, and what a story scene sees of the stage beneath it.
#pragma once

#include "platform/win32/Types.h"

// One frame of the stage: the turn loop with dt while the scene is enabled,
// with no time while it is not. 0 without a scene.
int UpdateBattleMode(double dt);
// Draws the scene when it exists and is enabled; 0 otherwise.
int DrawBattleMode();
// 0 when the message is consumed: a left button release ends the held
// button's fast-forward. Mouse moves (which set the field's cursor outside
// the player's phase) and every other message pass on, also without a scene.
int BattleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Replaces any scene by the field test view's: the named map (a fixed field
// or a generated floor) built as floor `floor` of stage 1, a single 9 x 9
// room when the floor is 0; then the dungeon's mode with the scene enabled.
// False, with no scene left, the mode unchanged and the reason logged, when
// the scene or its floor cannot be made or the floor has no player unit.
bool ExecTestView(const char* map, int floor);

// Installs the dungeon's mode row and the story's view of the stage.
void InstallBattleMode();
