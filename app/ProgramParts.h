// The game's parts joined as the program runs them: the shell reaches the
// script engine, the story scenes, the title, the staff roll, the system
// menus, the dungeon, the game data and the effects through their services
// and mode rows.
#pragma once

void InstallProgramParts();
