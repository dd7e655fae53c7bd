// Where the game's files live on Linux.
#pragma once

#include <string>

namespace platform {

// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHome();

// $XDG_DATA_HOME, else ~/.local/share. Stands in for the user's documents.
std::string DataHome();

// $TMPDIR, else /tmp.
std::string TempFolder();

// The folder that holds the running executable.
std::string ExecutableFolder();

// The program folder with the game's assets: the one set by
// SetProgramFolder (from --data), else $TAMARO_DATA, else the sample game
// built beside the executable.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

} // namespace platform
