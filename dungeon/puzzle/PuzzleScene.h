// A parsed puzzle stage made into the live stage: its single room, its
// units and the player's starting status and bag.
#pragma once

#include <cstdint>
#include <vector>

struct PuzzleStage;
struct RogueTile;

// False, with the error text set for EDIT_GetErrorString, when the tables,
// the room or the player cannot be made.
bool BuildPuzzleStage(const PuzzleStage& puzzle);
// BuildPuzzleStage on the tables already loaded: the room, the units and the
// player's starting status and bag.
bool BuildPuzzleScene(const PuzzleStage& puzzle);

// Replaces any scene by one for the current stage whose field is the single
// room of the grid (width x height tiles, row-major); false, with no scene
// left, when a step fails.
bool CreatePuzzleScene(int32_t width, int32_t height, const std::vector<RogueTile>& grid);
