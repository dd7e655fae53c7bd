#include "dungeon/battle/PlayerPointer.h"

#include <cmath>
#include <cstdlib>

#include "dungeon/PartyQueries.h"
#include "dungeon/battle/PlayerReach.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/gfx/D3DApplication.h"
#include "render/Geometry.h"
#include "script/ScriptConstants.h"
#include "script/story/StoryShell.h"

namespace {

// Creatures are picked on the top face of their cell, the floor on the ground.
constexpr float kPickHeight = 2.0f;

// Where the ray under the cursor crosses the height; false without a
// device or when the ray runs parallel to it or away from it.
bool CursorPoint(float height, float* x, float* z)
{
    if (g_D3DApplication == nullptr)
        return false;
    bool inside = false;
    const POINT cursor = GetStoryShell().CursorInClient(&inside);
    // The pick ray comes in the space of the world transform, which holds
    // whatever the last draw left there (a unit's turn and place, a scenery
    // piece's): the floor's ray is taken with it set aside.
    D3DApplication& application = *g_D3DApplication;
    const D3DMATRIX kept = application.m_world;
    D3DXMATRIX identity;
    application.m_world = *D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 origin, direction;
    GetPickRay(&origin, &direction, cursor.x, cursor.y, nullptr, nullptr, nullptr);
    application.m_world = kept;
    if (!(std::fabs(direction.y) > 1e-6f))
        return false;
    const float t = (height - origin.y) / direction.y;
    if (!(t > 0.0f) || !std::isfinite(t))
        return false;
    *x = origin.x + t * direction.x;
    *z = origin.z + t * direction.z;
    return true;
}

bool CellCovers(const CBattleUnit& unit, float x, float z)
{
    const float left = (static_cast<float>(unit.cellX) - 0.5f) * kCellSize;
    const float top = (static_cast<float>(unit.cellY) - 0.5f) * -kCellSize;
    return x >= left && x < left + kCellSize && z <= top && z > top - kCellSize;
}

// Reach of a click: two cells on a straight or diagonal line, or the
// reach-list reach of race 10; the line must be clear.
bool InClickReach(const CBattleUnit& player, const CBattleUnit& unit)
{
    const int64_t dx = int64_t{unit.cellX} - player.cellX;
    const int64_t dy = int64_t{unit.cellY} - player.cellY;
    const int64_t distance = std::max(std::llabs(dx), std::llabs(dy));
    const int64_t reach = player.Id() == RACE_KAEDE ? PlayerReach(player) : 2;
    if (distance > reach || distance == 0)
        return false;
    if (distance == 2 && dx != 0 && dy != 0 && std::llabs(dx) != std::llabs(dy))
        return false;
    return player.IsLineClear(static_cast<int32_t>(dx), static_cast<int32_t>(dy), false);
}

} // namespace

CBattleUnit* PickHoveredUnit(const CBattleUnit& player)
{
    float x = 0, z = 0;
    if (!CursorPoint(kPickHeight, &x, &z))
        return nullptr;
    const bool choosingForbidden = IsEquipped(ARMOR_MIO);
    for (CBtUnit* entry : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(entry);
        if (!unit->IsCreature() || unit->dead || !unit->visible || !CellCovers(*unit, x, z))
            continue;
        if (unit == &player)
            return unit;
        if (!InClickReach(player, *unit))
            continue;
        return choosingForbidden ? nullptr : unit;
    }
    return nullptr;
}

bool CursorFloorVector(const CBattleUnit& player, float* east, float* north)
{
    float x = 0, z = 0;
    if (!CursorPoint(0.0f, &x, &z))
        return false;
    *east = x - player.position.x;
    *north = z - player.position.z;
    return true;
}

bool IsCursorInWindow()
{
    bool inside = false;
    GetStoryShell().CursorInClient(&inside);
    return inside;
}
