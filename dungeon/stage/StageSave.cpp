/*
 * Saves and restores a floor's map and its scene's turn state in two steps. The Load functions
 * check their block and keep the result in g_pending, leaving the running scene alone;
 * CommitPendingStage then rebuilds the scene from it, or DiscardPendingStage drops it. Both blocks
 * add to the same pending state, so they can be read in either order before one commit. The
 * pending units are committed and discarded along with it.
 */
#include "dungeon/stage/StageSave.h"

#include <cstring>
#include <vector>

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/UnitSave.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"

namespace {

struct PendingStage {
    bool hasFloorMap = false;
    std::vector<BYTE> floorMap; // the checked blob
    bool hasScene = false;
    int32_t version = 0;
    int32_t turnCount = 0;
    int32_t state = 0;
    int32_t flags = 0;
};

PendingStage g_pending;

bool ReadInt(const BYTE** at, const BYTE* end, int32_t* value)
{
    if (end - *at < static_cast<ptrdiff_t>(sizeof *value))
        return false;
    std::memcpy(value, *at, sizeof *value);
    *at += sizeof *value;
    return true;
}

// A new scene for the stored stage with an empty field; null when it cannot
// be made.
CBtScene* RecreateScene()
{
    delete g_BtScene;
    g_BtScene = new CBtScene(g_BtData.stage);
    if (!g_BtScene->CreateField()) {
        delete g_BtScene;
        g_BtScene = nullptr;
    }
    return g_BtScene;
}

} // namespace

bool HasFloorMap() { return g_BtScene != nullptr && g_BtScene->battleField != nullptr && g_BtScene->battleField->map != nullptr; }

bool SaveFloorMap(SaveData* save) { return HasFloorMap() && g_BtScene->battleField->map->SaveRogueMap(save); }

const BYTE* LoadFloorMap(const BYTE* at, const BYTE* end)
{
    RogueMap probe;
    const BYTE* after = probe.LoadRogueMap(at, end);
    if (after == nullptr)
        return nullptr;
    probe.DiscardLoad();
    g_pending.hasFloorMap = true;
    // The bytes are copied because the commit parses them again later, when the caller's buffer
    // may be gone.
    g_pending.floorMap.assign(at, after);
    return after;
}

bool HasBattleScene() { return g_BtScene != nullptr; }

bool SaveBattleScene(SaveData* save)
{
    if (g_BtScene == nullptr)
        return false;
    const int32_t block[4] = {kSceneBlockVersion, g_BtScene->turnCount, g_BtScene->state, g_BtScene->flags};
    AppendSaveData(save, block, sizeof block);
    return true;
}

const BYTE* LoadBattleScene(const BYTE* at, const BYTE* end)
{
    // Works on a copy, so a block cut short leaves g_pending as it was, including a floor map
    // already read. A block below version 2 is 12 bytes and ends before the flags; version 2 takes
    // 16.
    PendingStage read = g_pending;
    if (!ReadInt(&at, end, &read.version) || !ReadInt(&at, end, &read.turnCount) || !ReadInt(&at, end, &read.state) ||
        (read.version >= 2 && !ReadInt(&at, end, &read.flags))) {
        LogPrintf("LoadBattleScene: the scene block is cut short");
        return nullptr;
    }
    read.hasScene = true;
    g_pending = read;
    return at;
}

void CommitPendingStage()
{
    PendingStage pending = std::move(g_pending);
    // Moving leaves the plain fields, hasFloorMap and hasScene among them, as they were; without
    // this reset a second commit would rebuild the stage again.
    g_pending = PendingStage{};
    if (pending.hasFloorMap && RecreateScene() != nullptr) {
        const BYTE* blob = pending.floorMap.data();
        const std::string map = GetMapName(g_BtData.stage, g_BtData.floor);
        if (g_BtScene->battleField->CreateMapFromSave(map.c_str(), blob, blob + pending.floorMap.size()) == nullptr)
            LogPrintf("LoadFloorMap: the floor of %s cannot be restored", map.c_str());
    }
    // A scene just made for the floor map is used again here; making another would delete the map
    // restored above.
    if (pending.hasScene && (g_BtScene != nullptr || RecreateScene() != nullptr)) {
        g_BtScene->turnCount = pending.turnCount;
        g_BtScene->state = pending.state;
        if (pending.version >= 2)
            g_BtScene->flags = pending.flags;
    }
    CommitPendingUnits();
}

void DiscardPendingStage()
{
    g_pending = PendingStage{};
    DiscardPendingUnits();
}

void ResetBattleState()
{
    delete g_BtScene;
    g_BtScene = nullptr;
    g_BtSceneEnable = false;
    g_BadStatusBegin = false;
    g_BtData.ResetParty();
}
