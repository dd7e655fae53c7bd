// What the dungeon play offers the game database through its seam, as far
// as it is built: the puzzle files; the rest answers as the stand-in does.
#pragma once

#include "gamedata/NotBuiltDungeon.h"

class DungeonPlayServices final : public NotBuiltDungeon {
public:
    bool InstallPuzzleFile(const char* name) override;
};

// Installs one program-wide instance as the game database's dungeon.
void InstallDungeonServices();
