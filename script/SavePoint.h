// `_save`: a save point that a story script triggers.
#pragma once

// Pushes the game under the title (a leading "*" is dropped; cut to 63
// bytes) and resumes at the label (empty: the current one), writing save
// 100, while the save switch is on.
void _save(const char* title, const char* label);
