/*
 * Keeps the list of live units and ties each unit's lifetime to what refers to it. The first unit
 * constructed acquires the shared resources and the last one destroyed releases them. Destroying a
 * unit also frees its model, clears the global pointers and the map slot that name it, and takes
 * it off the list. Serials and the deletion count let other code notice that a unit it held is
 * gone.
 */
#include "dungeon/unit/BattleUnit.h"

#include <algorithm>

#include "dungeon/unit/UnitResources.h"
#include "effects/TrapMarker.h"
#include "engine/gfx/Sprite.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "render/FieldMap.h"
#include "render/Model.h"

std::vector<CBtUnit*> g_UnitList;
CBattleUnit* g_PlayerUnit = nullptr;
CBattleUnit* g_CameraTargetUnit = nullptr;
CBattleUnit* g_ClickTargetUnit = nullptr;
CBattleUnit* g_HoveredUnit = nullptr;
std::vector<int32_t> g_RoomUnitCounts;

namespace {

bool g_modelLoading = true;
// Raised before use, so the first unit gets 1 and 0 matches no unit.
uint64_t g_lastSerial = 0;
uint64_t g_deletedUnits = 0;

void ClearIfSelf(CBattleUnit*& global, const CBattleUnit* self)
{
    if (global == self)
        global = nullptr;
}

} // namespace

CBtUnit::CBtUnit(int32_t id) : definitionId(id), definition(g_BtData.FindUnitInfo(id))
{
    if (g_UnitList.empty())
        AcquireUnitResources();
    g_UnitList.push_back(this);
}

CBtUnit::~CBtUnit()
{
    if (sprite != nullptr)
        DeleteSprite(sprite);
    if (mesh != nullptr)
        mesh->Release();
    DeleteTrapMarker(marker);
    std::erase(g_UnitList, this);
    ++g_deletedUnits;
    if (g_UnitList.empty())
        ReleaseUnitResources();
}

CBattleUnit::CBattleUnit(int32_t id) : CBtUnit(id), key(id), serial(++g_lastSerial)
{
    if (IsRaceId(id))
        raceInfo = g_BtData.FindRaceInfo(id);
    else if (IsItemId(id))
        itemInfo = g_BtData.FindItemInfo(id);
    else
        trapInfo = g_BtData.FindTrapInfo(id);
}

CBattleUnit::~CBattleUnit()
{
    ClearIfSelf(g_PlayerUnit, this);
    ClearIfSelf(g_CameraTargetUnit, this);
    ClearIfSelf(g_ClickTargetUnit, this);
    ClearIfSelf(g_HoveredUnit, this);
    if (!offGrid && g_CurrentMap != nullptr) {
        if (RogueTile* tile = g_CurrentMap->TileAt(cellX, cellY)) {
            CBattleUnit*& slot = IsCreature() ? tile->unit : tile->object;
            // A unit deleted before it was placed still has cell (0, 0); the comparison keeps it
            // from emptying a slot that holds another unit.
            if (slot == this)
                slot = nullptr;
        }
    }
}

CBattleUnit* CreateBattleUnit(int32_t id)
{
    auto* unit = new CBattleUnit(id);
    // LoadModel runs even while loading is suspended; the switch only decides here whether a
    // failure discards the unit.
    if (!unit->LoadModel() && g_modelLoading) {
        delete unit;
        return nullptr;
    }
    return unit;
}

void SetModelLoading(bool enabled) { g_modelLoading = enabled; }
bool IsModelLoading() { return g_modelLoading; }

CBattleUnit* FindUnitBySerial(uint64_t serial)
{
    for (CBtUnit* unit : g_UnitList) {
        auto* battle = static_cast<CBattleUnit*>(unit);
        if (battle->serial == serial)
            return battle;
    }
    return nullptr;
}

uint64_t UnitDeletionCount() { return g_deletedUnits; }

void DeleteAllUnits()
{
    // One refresh of the model layers for all the units' models: each walks
    // every model of the floor's scenery.
    const ModelLayerBatch batch;
    while (!g_UnitList.empty())
        delete g_UnitList.front();
}

void CBtUnit::SetVisible(bool show, bool atOnce)
{
    visible = show;
    if (atOnce)
        fadeTime = show ? fadeDuration : 0.0;
}

float CBtUnit::VisibilityRatio() const
{
    // Without a fade duration the flag alone decides, which also avoids dividing by zero. With a
    // duration of 0.5, a fadeTime of 0.25 gives 0.5.
    if (fadeDuration <= 0.0)
        return visible ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(fadeTime / fadeDuration, 0.0, 1.0));
}
