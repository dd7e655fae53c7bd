// The field test view: one map shown in the dungeon's mode with its
// environment, until Escape returns to the story that opened it.
#pragma once

// Replaces the scene with the map "mesh\map\MAP" and its environment and
// enters MODE_BATTLE with the scene enabled; false (the mode unchanged) when
// the map cannot be loaded. The floor matters only to the floor builder,
// which the test view does without.
bool ExecTestView(const char* map, int floor);

// Drops the scene, if any.
void ReleaseTestView();

// The dungeon mode's row (the scene's models advanced and rendered, Escape
// releasing it and returning to the story scenes' mode) and the story's view
// of the dungeon (a story reset releases the scene).
void InstallTestViewMode();
