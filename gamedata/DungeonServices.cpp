#include "gamedata/DungeonServices.h"

#include "core/NotBuilt.h"
#include "engine/system/ServiceSlot.h"
#include "gamedata/BtData.h"
#include "gamedata/NotBuiltDungeon.h"

namespace {

const BYTE* NoBlockReader(const char* name)
{
    LogNotBuilt(name);
    return nullptr;
}

ServiceSlot<DungeonServices, NotBuiltDungeon> g_dungeon;

} // namespace

bool NotBuiltDungeon::InstallPuzzleFile(const char*)
{
    LogNotBuilt("InstallPuzzleFile");
    return false;
}

void NotBuiltDungeon::ResetBattleState() { g_BtData.ResetParty(); }

const BYTE* NotBuiltDungeon::LoadFloorMap(const BYTE*, const BYTE*) { return NoBlockReader("LoadFloorMap"); }
const BYTE* NotBuiltDungeon::LoadUnits(const BYTE*, const BYTE*) { return NoBlockReader("LoadUnits"); }
const BYTE* NotBuiltDungeon::LoadBattleScene(const BYTE*, const BYTE*) { return NoBlockReader("LoadBattleScene"); }

DungeonServices& GetDungeonServices() { return g_dungeon.Get(); }
void SetDungeonServices(DungeonServices* services) { g_dungeon.Set(services); }
