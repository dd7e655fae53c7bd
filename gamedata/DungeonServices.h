// What the game database uses of the dungeon play, which sits above it and
// installs its implementation; until then a stand-in answers.
#pragma once

class DungeonServices {
public:
    virtual ~DungeonServices() = default;

    // Copies a puzzle-stage file from the data folder into the edit folder
    // unless it is there already; false when it is in neither place or
    // cannot be read.
    virtual bool InstallPuzzleFile(const char* name) = 0;
};

DungeonServices& GetDungeonServices();
void SetDungeonServices(DungeonServices* services);
