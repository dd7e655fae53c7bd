#include "gamedata/DungeonServices.h"

#include "engine/system/ServiceSlot.h"
#include "shell/core/NotBuilt.h"

namespace {

class NotBuiltDungeon final : public DungeonServices {
public:
    bool InstallPuzzleFile(const char*) override
    {
        LogNotBuilt("InstallPuzzleFile");
        return false;
    }
};

ServiceSlot<DungeonServices, NotBuiltDungeon> g_dungeon;

} // namespace

DungeonServices& GetDungeonServices() { return g_dungeon.Get(); }
void SetDungeonServices(DungeonServices* services) { g_dungeon.Set(services); }
