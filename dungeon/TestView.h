// The field test view: one map shown in the dungeon's mode with its
// environment, or one floor of a stage, until Escape returns to the story
// that opened it.
#pragma once

// Replaces the scene with the map "mesh\map\MAP" and its environment, or,
// when there is no such mesh and a stage's floors carry the name, with that
// stage's floor generated, its scenery built and the player followed; then
// enters MODE_BATTLE with the scene enabled. False (the mode unchanged) when
// neither can be made.
bool ExecTestView(const char* map, int floor);

// Drops the scene, if any.
void ReleaseTestView();

// The dungeon mode's row (the scene's models advanced and rendered, Escape
// releasing it and returning to the story scenes' mode) and the story's view
// of the dungeon (a story reset releases the scene).
void InstallTestViewMode();
