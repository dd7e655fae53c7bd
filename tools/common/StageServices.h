// What a dungeon stage reaches of the game, installed as the program installs
// it: the script variables, the party's save block, the dungeon's save blocks
// and the effect registry.
#pragma once

#include "core/PartySaveServices.h"
#include "core/ScriptServices.h"
#include "dungeon/DungeonPlayServices.h"
#include "effects/Registry.h"
#include "gamedata/PartySave.h"
#include "script/ScriptEngineServices.h"

inline void InstallStageServices()
{
    static ScriptEngineServices scriptServices;
    SetScriptServices(&scriptServices);
    static PartySave partySave;
    SetPartySaveServices(&partySave);
    InstallDungeonServices();
    InstallEffectRegistry();
}
