/*
 * Brings the game database up at start: the tables come first, then the party reset, then the
 * puzzle stages, which go through the dungeon services.
 */
#include "gamedata/GameDataInit.h"

#include <cstdio>

#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "gamedata/DungeonServices.h"

void InitGameData()
{
    if (!g_BtData.LoadTables(false))
        LogPrintf("InitGameData: the data table %s did not load; playing with the tables loaded so far.",
                  g_BtData.FailedTableFile().c_str());
    g_BtData.ResetParty();
    InstallSampleStages();
}

void InstallSampleStages()
{
    DungeonServices& dungeon = GetDungeonServices();
    // The first refused name ends the loop, so a gap in the numbering hides later samples.
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "sample%02d.txt", n);
        if (!dungeon.InstallPuzzleFile(name))
            break;
    }
    dungeon.InstallPuzzleFile("詰めパズルマニュアル.txt");
}
