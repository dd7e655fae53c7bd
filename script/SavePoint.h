// `_save`: a save point that a story script triggers.
#pragma once

#include <string>

// The save title of a save point: a title beginning with "*" is the rest of
// it, any other is put after the prefix of the chapter (0..19; none outside).
// Either is cut to 63 bytes, never inside a double-byte character.
std::string MakeSaveTitle(const char* title, int chapter);

// Pushes the game under the title of the "Chapter" variable and resumes at
// the label (empty: the current one), writing save 100, while the main
// menu's save switch (system flag 1) is on. True only when save 100 was
// written: a script that puts the game at stake on it (a stage played on a
// reset party) must know when there is nothing to come back to.
bool _save(const char* title, const char* label);
