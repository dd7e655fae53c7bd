#include "dungeon/DungeonPlayServices.h"

#include "dungeon/puzzle/PuzzleStage.h"

bool DungeonPlayServices::InstallPuzzleFile(const char* name) { return ::InstallPuzzleFile(name); }

void InstallDungeonServices()
{
    static DungeonPlayServices services;
    SetDungeonServices(&services);
}
