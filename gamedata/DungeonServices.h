// What the game database uses of the dungeon play, which sits above it and
// installs its implementation; until then a stand-in answers: it has no
// scene, no units and no floor map.
#pragma once

#include <cstddef>
#include <functional>

#include "gamedata/BtItem.h"
#include "gamedata/BtStatus.h"
#include "platform/win32/Types.h"
#include "core/SaveData.h"

class DungeonServices {
public:
    virtual ~DungeonServices() = default;

    // Copies a puzzle-stage file from the data folder into the edit folder
    // unless it is there already; false when it is in neither place or
    // cannot be read.
    virtual bool InstallPuzzleFile(const char* name) = 0;

    // Deletes the dungeon scene and resets the party to a new game.
    virtual void ResetBattleState() = 0;

    // Calls visit with the item of every item unit lying on the map.
    virtual void ForEachMapItem(const std::function<void(BtItem&)>& visit) = 0;

    // The player unit's status: false when there is no player unit.
    virtual bool GetPlayerUnitStatus(BtStatus* status) = 0;
    virtual void SetPlayerUnitStatus(const BtStatus& status) = 0;

    // The dungeon's blocks inside the party block. A writer appends its
    // block and answers false when it cannot. A reader parses the block that
    // starts at `at` (bytes up to `end` are readable) into a pending state
    // without touching the running game, and answers the position after it,
    // or null when the block is damaged. CommitPendingBlocks makes what was
    // parsed since the last commit or discard the running state.
    virtual bool HasFloorMap() = 0;
    virtual bool SaveFloorMap(SaveData* save) = 0;
    virtual const BYTE* LoadFloorMap(const BYTE* at, const BYTE* end) = 0;
    virtual bool HasUnits() = 0;
    virtual bool SaveUnits(SaveData* save) = 0;
    virtual const BYTE* LoadUnits(const BYTE* at, const BYTE* end) = 0;
    virtual bool HasBattleScene() = 0;
    virtual bool SaveBattleScene(SaveData* save) = 0;
    virtual const BYTE* LoadBattleScene(const BYTE* at, const BYTE* end) = 0;
    virtual void CommitPendingBlocks() = 0;
    virtual void DiscardPendingBlocks() = 0;
};

DungeonServices& GetDungeonServices();
void SetDungeonServices(DungeonServices* services);
