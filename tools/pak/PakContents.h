// Listing and extracting a mounted archive through the game's own reader, so
// that what the tools show is what the game sees.
#pragma once

#include <cstdio>
#include <string>

#include "engine/files/Pak.h"

// Prints every entry below the folder ("" for the root): files with their
// size, folders with a closing '\'. Names are printed as UTF-8.
void ListPak(_CPack& pack, const std::string& folder, std::FILE* out);

// Writes every file below the folder into `target` (a Linux folder),
// creating folders. False (with the reason) on the first entry that fails.
bool ExtractPak(_CPack& pack, const std::string& folder, const std::string& target, std::string* error);
