// Items that come to the floor: put down on a free cell, or thrown along a
// direction until a creature or a wall stops them.
#include <string>

#include "dungeon/battle/ActionSupport.h"
#include "dungeon/battle/AttackContext.h"
#include "dungeon/battle/UnitActions.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/CellSearch.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtData.h"
#include "gamedata/DirOffset.h"

namespace {

constexpr float kDropHeight = 2.0f;
constexpr double kDropTime = 0.125;
constexpr double kFlightTimePerCell = 0.0625;

// An item whose own action is a shot shows that shot's cast effect along its
// throw: the landing resolves the action where it came down.
void FireThrowEffect(const BtItem& item, const D3DXVECTOR3& start, int32_t direction, int32_t distance, double delay)
{
    const ITEMINFO* info = g_BtData.FindItemInfo(item.id);
    const SKILLINFO* skill = info != nullptr ? g_BtData.FindSkillInfo(info->skill) : nullptr;
    const SKILLEFFECTINFO* effect = info != nullptr ? g_BtData.FindSkillEffectInfo(info->skill) : nullptr;
    if (skill == nullptr || effect == nullptr || skill->shape != kSkillAreaProjectile || effect->startEffect == 0)
        return;
    FireFlightEffect(effect->startEffect, start, direction, distance, delay + effect->startDelay);
}

} // namespace

bool PlaceItem(const BtItem& item, int32_t x, int32_t y, bool log, int32_t firstRing, int32_t lastRing, bool random)
{
    if (log)
        LogItemLine(g_BtScene, "$0%s%s%s を/置いた%s@c", item, 1, 3);
    int32_t cellX = 0;
    int32_t cellY = 0;
    if (!FindFreeCell(&cellX, &cellY, x, y, kCellForObject, nullptr, firstRing, lastRing, random))
        return false;
    CBattleUnit* unit = CreateBattleUnit(item.id);
    if (unit == nullptr)
        return false;
    unit->SetCell(cellX, cellY);
    unit->item = item;
    unit->SetActionAnime(nullptr, 0, 0, -1);
    unit->OffsetTo({0.0f, kDropHeight, 0.0f}, 0.0);
    unit->OffsetTo({0.0f, 0.0f, 0.0f}, kDropTime, LinearEase);
    return true;
}

bool ThrowItem(const BtItem& item, int32_t x, int32_t y, int32_t direction, double delay, int32_t range)
{
    CBattleUnit* unit = CreateBattleUnit(item.id);
    if (unit == nullptr)
        return false;
    // In flight the item holds no cell; it is placed where it comes to rest.
    unit->placed = false;
    unit->inFlight = true;
    unit->item = item;
    unit->SetCell(x, y);
    unit->SetDir(direction);
    unit->SetActionAnime(nullptr, 0, 0, -1);

    int32_t distance = 0;
    const bool hits = FindThrowTarget(&distance, x, y, direction, range, false);
    const GridSquare step = GetDirOffset(direction);
    const float cells = static_cast<float>(distance);
    const D3DXVECTOR3 landing = unit->position + D3DXVECTOR3(kCellSize * step.x * cells, 0.0f, -kCellSize * step.y * cells);
    FireThrowEffect(item, unit->position, direction, distance, delay);
    unit->OffsetTo({0.0f, kDropHeight, 0.0f}, 0.0);
    unit->WaitMotion(delay);
    unit->MoveTo(landing, distance * kFlightTimePerCell, LinearEase);
    unit->item.extra = hits ? 1.0 : 0.0;
    if (!hits) {
        unit->WaitMotion(0.0);
        unit->OffsetTo({0.0f, 0.0f, 0.0f}, kDropTime, LinearEase);
    }
    if (g_BtScene != nullptr)
        g_BtScene->SetFlyingObject(unit);
    return hits;
}
