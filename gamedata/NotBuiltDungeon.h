// The dungeon services while the dungeon play is not built: no scene, no
// units, no map; there is nothing to write, and a save that carries a
// dungeon block cannot be taken in. The dungeon derives its services from it
// and replaces the members it has built.
#pragma once

#include "gamedata/DungeonServices.h"

class NotBuiltDungeon : public DungeonServices {
public:
    bool InstallPuzzleFile(const char*) override;
    void ResetBattleState() override;
    void ForEachMapItem(const std::function<void(BtItem&)>&) override {}
    bool GetPlayerUnitStatus(BtStatus*) override { return false; }
    void SetPlayerUnitStatus(const BtStatus&) override {}
    bool HasFloorMap() override { return false; }
    bool SaveFloorMap(SaveData*) override { return false; }
    const BYTE* LoadFloorMap(const BYTE*, const BYTE*) override;
    bool HasUnits() override { return false; }
    bool SaveUnits(SaveData*) override { return false; }
    const BYTE* LoadUnits(const BYTE*, const BYTE*) override;
    bool HasBattleScene() override { return false; }
    bool SaveBattleScene(SaveData*) override { return false; }
    const BYTE* LoadBattleScene(const BYTE*, const BYTE*) override;
    void CommitPendingBlocks() override {}
    void DiscardPendingBlocks() override {}
};
