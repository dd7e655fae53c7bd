// The words a tester types during the player's turn: leave or win the
// floor, reveal it, place its items or traps again, change the level.
#pragma once

// Runs the typed word, if any; false when it ended the stage and the
// frame's input stops there.
bool RunDebugWords();
