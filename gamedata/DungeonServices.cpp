#include "gamedata/DungeonServices.h"

#include "core/NotBuilt.h"
#include "engine/system/ServiceSlot.h"
#include "gamedata/BtData.h"

namespace {

const BYTE* NoBlockReader(const char* name)
{
    LogNotBuilt(name);
    return nullptr;
}

// The dungeon services until the dungeon play installs its own: no scene, no
// units, no map; there is nothing to write, and a save that carries a
// dungeon block cannot be taken in.
class NotBuiltDungeon final : public DungeonServices {
public:
    bool InstallPuzzleFile(const char*) override
    {
        LogNotBuilt("InstallPuzzleFile");
        return false;
    }
    void ResetBattleState() override { g_BtData.ResetParty(); }
    void ForEachMapItem(const std::function<void(BtItem&)>&) override {}
    bool GetPlayerUnitStatus(BtStatus*) override { return false; }
    void SetPlayerUnitStatus(const BtStatus&) override {}
    bool HasFloorMap() override { return false; }
    bool SaveFloorMap(SaveData*) override { return false; }
    const BYTE* LoadFloorMap(const BYTE*, const BYTE*) override { return NoBlockReader("LoadFloorMap"); }
    bool HasUnits() override { return false; }
    bool SaveUnits(SaveData*) override { return false; }
    const BYTE* LoadUnits(const BYTE*, const BYTE*) override { return NoBlockReader("LoadUnits"); }
    bool HasBattleScene() override { return false; }
    bool SaveBattleScene(SaveData*) override { return false; }
    const BYTE* LoadBattleScene(const BYTE*, const BYTE*) override { return NoBlockReader("LoadBattleScene"); }
    void CommitPendingBlocks() override {}
    void DiscardPendingBlocks() override {}
};

ServiceSlot<DungeonServices, NotBuiltDungeon> g_dungeon;

} // namespace

DungeonServices& GetDungeonServices() { return g_dungeon.Get(); }
void SetDungeonServices(DungeonServices* services) { g_dungeon.Set(services); }
