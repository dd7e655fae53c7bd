/*
 * Stands in for the running dungeon while a test uses the game database: construction registers
 * the object through SetDungeonServices and destruction clears the registration. Saving appends
 * one eight-byte block per part. Loading checks such a block and keeps its number as pending, and
 * only CommitPendingBlocks moves pending numbers into floorMap, units and scene. Resets, saves,
 * loads and commits are noted in calls in the order they happen.
 */
#include "tests/gamedata/FakeDungeon.h"

#include <cstring>

#include "gamedata/BtData.h"

FakeDungeon::FakeDungeon(std::set<std::string> files) : m_files(std::move(files)) { SetDungeonServices(this); }
FakeDungeon::~FakeDungeon() { SetDungeonServices(nullptr); }

bool FakeDungeon::InstallPuzzleFile(const char* name)
{
    asked.push_back(name);
    return m_files.count(name) != 0;
}

void FakeDungeon::ResetBattleState()
{
    calls.push_back("ResetBattleState");
    floorMap.reset();
    units.reset();
    scene.reset();
    g_BtData.ResetParty();
}

void FakeDungeon::ForEachMapItem(const std::function<void(BtItem&)>& visit)
{
    for (BtItem& item : mapItems)
        visit(item);
}

bool FakeDungeon::GetPlayerUnitStatus(BtStatus* status)
{
    if (!playerUnit)
        return false;
    *status = *playerUnit;
    return true;
}

void FakeDungeon::SetPlayerUnitStatus(const BtStatus& status)
{
    // Without a unit the status is dropped, so a test that gave none does not gain one.
    if (playerUnit)
        playerUnit = status;
}

// A block is {version, value}.
bool FakeDungeon::Write(SaveData* save, const char* name, int32_t version, std::optional<int32_t> value)
{
    // Recorded before the failure check, so a call made to fail still shows up in calls.
    calls.push_back(name);
    if (failing == name)
        return false;
    // A part without a value is written as 0 and comes back as a present 0, not as absent.
    const int32_t block[2] = {version, value.value_or(0)};
    AppendSaveData(save, block, sizeof block);
    return true;
}

const BYTE* FakeDungeon::Read(const BYTE* at, const BYTE* end, const char* name, int32_t version,
                              std::optional<int32_t>* pending)
{
    calls.push_back(name);
    int32_t block[2];
    // Measures the bytes left instead of adding to the pointer, so a remainder of 7 fails before
    // anything is copied.
    if (failing == name || end - at < static_cast<std::ptrdiff_t>(sizeof block))
        return nullptr;
    std::memcpy(block, at, sizeof block);
    if (block[0] != version)
        return nullptr;
    *pending = block[1];
    return at + sizeof block;
}

bool FakeDungeon::SaveFloorMap(SaveData* save) { return Write(save, "SaveFloorMap", 1, floorMap); }
bool FakeDungeon::SaveUnits(SaveData* save) { return Write(save, "SaveUnits", 3, units); }
bool FakeDungeon::SaveBattleScene(SaveData* save) { return Write(save, "SaveBattleScene", 2, scene); }

const BYTE* FakeDungeon::LoadFloorMap(const BYTE* at, const BYTE* end)
{
    return Read(at, end, "LoadFloorMap", 1, &m_pendingFloorMap);
}
const BYTE* FakeDungeon::LoadUnits(const BYTE* at, const BYTE* end)
{
    return Read(at, end, "LoadUnits", 3, &m_pendingUnits);
}
const BYTE* FakeDungeon::LoadBattleScene(const BYTE* at, const BYTE* end)
{
    return Read(at, end, "LoadBattleScene", 2, &m_pendingScene);
}

void FakeDungeon::CommitPendingBlocks()
{
    calls.push_back("CommitPendingBlocks");
    // Empty pending values are copied too, so a part not loaded beforehand becomes absent.
    floorMap = m_pendingFloorMap;
    units = m_pendingUnits;
    scene = m_pendingScene;
    DiscardPendingBlocks();
}

void FakeDungeon::DiscardPendingBlocks()
{
    m_pendingFloorMap.reset();
    m_pendingUnits.reset();
    m_pendingScene.reset();
}
