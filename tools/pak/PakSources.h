// The files and folders below a folder on disk, as entries for PakWriter.
#pragma once

#include <string>
#include <vector>

#include "tools/pak/PakWriter.h"

// Names become CP932 (a name with no CP932 form is an error), entries come in
// byte order of their names, and each keeps its last write time.
bool ReadPakSources(const std::string& folder, std::vector<PakSource>* entries, std::string* error);
