/*
 * Runs the floor scene's passes over the shared unit list: stepping, drawing and marking on the
 * minimap. The sprite, icon and shadow passes project each unit again just before drawing it, so
 * they do not depend on an earlier projection pass. Labels and minimap marks concern battle units
 * alone and skip other entries. What a mark looks like is decided apart from drawing it, by the
 * unit's id range and what the player can see.
 */
#include "dungeon/field/FieldUnits.h"

#include <cmath>

#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/gfx/Sprite.h"
#include "script/ScriptConstants.h"

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr float kFull = 1.0f;
constexpr float kSmall = 0.75f;

bool InRange(int32_t id, int32_t low, int32_t high) { return id >= low && id <= high; }

CBattleUnit* AsBattleUnit(CBtUnit* unit) { return dynamic_cast<CBattleUnit*>(unit); }

// A creature is marked within the sight radius or in the player's room,
// even where the scene fades its figure out; only a lurker creeping up on
// the player stays off the map.
bool SeesCreature(const CBattleUnit& unit, const CBattleUnit& player, int32_t radius)
{
    if (unit.lurking)
        return false;
    if (GetUnitDistance(unit, player) <= radius)
        return true;
    // The player must stand on a room cell first, so equal room answers count for nothing while
    // the player is in a corridor.
    return player.IsOnRoomCell() && unit.GetRoom() == player.GetRoom();
}

// The tile of a world coordinate; false for one no tile can hold.
bool TileOf(float world, float cellSign, int* tile)
{
    const float cell = world / (kCellSize * cellSign);
    // Written as a negated comparison so that NaN is refused too; casting NaN or a value too large
    // for an int would be undefined.
    if (!(std::fabs(cell) < 1.0e6f))
        return false;
    *tile = static_cast<int>(cell);
    return true;
}

} // namespace

// The id range selects the rule: 1-999 by sight, 1000-7999 once seen, 8000-8999 once revealed. An
// id outside these keeps the starting mark, shown in red at full size.
MinimapMark MinimapMarkOf(const CBattleUnit& unit, const CBattleUnit* player, int32_t radius)
{
    const int32_t id = unit.definitionId;
    MinimapMark mark{true, kRed, kFull};
    if (&unit == player)
        return {true, kWhite, kFull};
    if (InRange(id, 1, 999))
        mark.shown = player == nullptr || SeesCreature(unit, *player, radius);
    else if (InRange(id, 1000, 7999))
        mark = {unit.item.Has(kItemSeen), kYellow, kSmall};
    else if (InRange(id, 8000, 8999))
        mark = {(unit.state.flags & kStateRevealed) != 0, kGreen, id == TRAP_EXIT || id == TRAP_EXIT2 ? kFull : kSmall};
    // Comes last so that it overrides the seen and revealed tests above; colour and size stay as
    // chosen.
    if (player == nullptr)
        mark.shown = true;
    return mark;
}

void UpdateUnits(double dt)
{
    // The sprite figures step first: a unit reads its clip as already played.
    AdvanceSpriteGroup(dt, kUnitSpriteGroup);
    // The index and the size read anew each turn keep the loop valid if an update appends units,
    // which could invalidate a range loop's iterators; units added that way are updated in the
    // same pass.
    for (size_t i = 0; i < g_UnitList.size(); ++i)
        g_UnitList[i]->Update(dt);
}

void ProjectUnits()
{
    for (CBtUnit* unit : g_UnitList)
        unit->Project();
}

void DrawUnitSprites()
{
    for (CBtUnit* unit : g_UnitList) {
        unit->Project();
        ISprite* sprite = unit->sprite;
        if (sprite != nullptr && (sprite->m_flags & ISprite::kVisible) != 0)
            sprite->DrawProjected(-1);
    }
}

void DrawUnitIcons()
{
    for (CBtUnit* unit : g_UnitList) {
        unit->Project();
        unit->DrawStatusIcon();
    }
}

void DrawUnitShadows()
{
    for (CBtUnit* unit : g_UnitList) {
        unit->Project();
        unit->DrawShadow();
    }
}

void DrawUnitLabels(bool showAll)
{
    for (CBtUnit* each : g_UnitList) {
        const CBattleUnit* unit = AsBattleUnit(each);
        // The null test must stay first, as the cast fails for units that are not battle units.
        if (unit == nullptr || InRange(unit->definitionId, 1, 99) || !unit->visible || unit->offGrid)
            continue;
        if (!showAll && unit->IsItem())
            continue;
        unit->DrawLabel();
    }
}

void DrawMinimapMarks(RogueMap& map, int32_t radius)
{
    for (CBtUnit* each : g_UnitList) {
        const CBattleUnit* unit = AsBattleUnit(each);
        if (unit == nullptr)
            continue;
        const MinimapMark mark = MinimapMarkOf(*unit, g_PlayerUnit, radius);
        int x = 0, y = 0;
        // Rows grow toward negative z, hence the sign: a z of -2.5 cells falls in row 2. A unit
        // whose position fits no tile gets no mark.
        if (mark.shown && TileOf(unit->position.x, 1.0f, &x) && TileOf(unit->position.z, -1.0f, &y))
            map.DrawMinimapCell(x, y, mark.size, mark.colour);
    }
}
