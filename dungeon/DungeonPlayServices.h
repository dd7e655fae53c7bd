// What the dungeon play offers the game database through its seam, as far
// as it is built: the puzzle files and the units; the rest answers as the
// stand-in does.
#pragma once

#include "gamedata/NotBuiltDungeon.h"

class DungeonPlayServices final : public NotBuiltDungeon {
public:
    bool InstallPuzzleFile(const char* name) override;

    void ForEachMapItem(const std::function<void(BtItem&)>& visit) override;
    bool GetPlayerUnitStatus(BtStatus* status) override;
    void SetPlayerUnitStatus(const BtStatus& status) override;
    bool HasUnits() override;
    bool SaveUnits(SaveData* save) override;
    const BYTE* LoadUnits(const BYTE* at, const BYTE* end) override;
    void CommitPendingBlocks() override;
    void DiscardPendingBlocks() override;
};

// Installs one program-wide instance as the game database's dungeon.
void InstallDungeonServices();
