// Small services of the shell: add-on packs, picture reduction, the
// program's temporary files and reading a text file whole.
#pragma once

#include <string>

// True when "plus_vol%d.pak" of that number is found.
bool HasAddonPack(int number);

// 2 to the power of the level.
int GetReduceScale(int level);

// Deletes every file (not folder) in the program's temporary folder.
void DeleteTempFiles();

// The whole data file as bytes, or nothing when it cannot be read (which
// ReadDataFile logs).
std::string ReadDataFileText(const char* path);
