// What the stage list shares with the stage loader.
#pragma once

#include <string>

// The name of the stage LoadPuzzleStage last took.
const std::string& CurrentPuzzleStage();
