// A dungeon play for the game database's tests: it installs the puzzle files
// it holds, keeps map items and a player unit when given, writes and reads
// small blocks of its own, records every call and fails on request.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gamedata/DungeonServices.h"

class FakeDungeon final : public DungeonServices {
public:
    explicit FakeDungeon(std::set<std::string> files = {});
    ~FakeDungeon() override;

    bool InstallPuzzleFile(const char* name) override;
    void ResetBattleState() override;
    void ForEachMapItem(const std::function<void(BtItem&)>& visit) override;
    bool GetPlayerUnitStatus(BtStatus* status) override;
    void SetPlayerUnitStatus(const BtStatus& status) override;
    bool HasFloorMap() override { return floorMap.has_value(); }
    bool SaveFloorMap(SaveData* save) override;
    const BYTE* LoadFloorMap(const BYTE* at, const BYTE* end) override;
    bool HasUnits() override { return units.has_value(); }
    bool SaveUnits(SaveData* save) override;
    const BYTE* LoadUnits(const BYTE* at, const BYTE* end) override;
    bool HasBattleScene() override { return scene.has_value(); }
    bool SaveBattleScene(SaveData* save) override;
    const BYTE* LoadBattleScene(const BYTE* at, const BYTE* end) override;
    void CommitPendingBlocks() override;
    void DiscardPendingBlocks() override;

    // The state each block carries: one number. Present means the block is
    // written; a commit sets what was read.
    std::optional<int32_t> floorMap;
    std::optional<int32_t> units;
    std::optional<int32_t> scene;
    // "SaveUnits", "LoadScene", ...: the call that fails.
    std::string failing;

    std::vector<BtItem> mapItems;
    std::optional<BtStatus> playerUnit;
    std::vector<std::string> asked; // puzzle files
    std::vector<std::string> calls; // everything else

private:
    bool Write(SaveData* save, const char* name, int32_t version, std::optional<int32_t> value);
    const BYTE* Read(const BYTE* at, const BYTE* end, const char* name, int32_t version,
                     std::optional<int32_t>* pending);

    std::set<std::string> m_files;
    std::optional<int32_t> m_pendingFloorMap;
    std::optional<int32_t> m_pendingUnits;
    std::optional<int32_t> m_pendingScene;
};
