// The whole program played through round parts one after the other, each
// part measured on its own and checked to have played what it must.
#pragma once

#include <string>
#include <vector>

#include "bench/SoakWindow.h"
#include "bench/modesoak/RoundParts.h"

// Plays the parts from the program's first frame, each after the one
// before; every part but the first starts the random numbers afresh, so that
// it plays the same floors and turns wherever it comes. (*figures)[i] gets
// part i's CPU time on the game's thread and its frames, and at its title
// frame the resident memory and the live objects. False, with *error, when
// the program ended early or a part did not print what it must.
bool PlayParts(const std::vector<const RoundPart*>& parts, std::vector<SoakPart>* figures, std::string* error);
