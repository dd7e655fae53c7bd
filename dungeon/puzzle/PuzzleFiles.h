// What the stage list shares with the stage loader.
#pragma once

#include <string>

// The name of the stage LoadPuzzleStage last took.
const std::string& CurrentPuzzleStage();
// Why a stage file is refused when it is past the size its clear mark can
// be written into (the profile functions' limit), as the player reads it.
std::string TooLargeStageReason();
