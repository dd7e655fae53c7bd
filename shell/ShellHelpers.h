// Small services of the shell: add-on packs, picture reduction and the
// program's temporary files.
#pragma once

// True when "plus_vol%d.pak" of that number is found.
bool HasAddonPack(int number);

// 2 to the power of the level.
int GetReduceScale(int level);

// Deletes every file (not folder) in the program's temporary folder.
void DeleteTempFiles();
