// What the dungeon play offers the game database through its seam: the
// puzzle files, the stage's save blocks and the units.
#pragma once

#include "gamedata/DungeonServices.h"

class DungeonPlayServices final : public DungeonServices {
public:
    bool InstallPuzzleFile(const char* name) override;
    void ResetBattleState() override;

    void ForEachMapItem(const std::function<void(BtItem&)>& visit) override;
    bool GetPlayerUnitStatus(BtStatus* status) override;
    void SetPlayerUnitStatus(const BtStatus& status) override;
    bool HasUnits() override;
    bool SaveUnits(SaveData* save) override;
    const BYTE* LoadUnits(const BYTE* at, const BYTE* end) override;
    bool HasFloorMap() override;
    bool SaveFloorMap(SaveData* save) override;
    const BYTE* LoadFloorMap(const BYTE* at, const BYTE* end) override;
    bool HasBattleScene() override;
    bool SaveBattleScene(SaveData* save) override;
    const BYTE* LoadBattleScene(const BYTE* at, const BYTE* end) override;
    void CommitPendingBlocks() override;
    void DiscardPendingBlocks() override;
};

// Installs one program-wide instance as the game database's dungeon.
void InstallDungeonServices();
