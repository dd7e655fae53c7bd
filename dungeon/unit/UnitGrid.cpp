// Where units stand: directions, cell tests, placement and the grid
// questions of stepping and line of attack, all on g_CurrentMap.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/DirOffset.h"
#include "gamedata/IdRanges.h"

namespace {

// FindRandomCell gives up after this many draws; the scan after kDrawsBeforeScan misses ends a
// hopeless search much sooner.
constexpr int kFindCellDraws = 1000000;
constexpr int kDrawsBeforeScan = 1000;

int32_t Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int32_t SaturatedSum(int32_t a, int64_t b)
{
    // The sum is made in 64 bits and then clamped, so INT32_MAX plus 1 stays INT32_MAX instead of
    // overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// Null stands for any cell off the map, or for no map, so callers use this as their bounds test.
// The 64-bit coordinates let them ask about a neighbour of an extreme cell without overflow.
RogueTile* CurrentTile(int64_t x, int64_t y)
{
    if (g_CurrentMap == nullptr || x < 0 || y < 0 || x >= g_CurrentMap->tileWidth || y >= g_CurrentMap->tileHeight)
        return nullptr;
    return g_CurrentMap->TileAt(static_cast<int>(x), static_cast<int>(y));
}

bool IsPassable(int64_t x, int64_t y)
{
    const RogueTile* tile = CurrentTile(x, y);
    return tile != nullptr && tile->kind != kTileWall;
}

// The occupant slot of the cell that a unit of this id would take.
CBattleUnit*& SlotOf(RogueTile& tile, const CBattleUnit& unit) { return unit.IsCreature() ? tile.unit : tile.object; }

// A diagonal step counts as one, so a delta of (3, -2) is 3 away.
int64_t Chebyshev(int64_t dx, int64_t dy) { return std::max(std::llabs(dx), std::llabs(dy)); }

bool HasPendingMotion(const CBtUnit& unit, int32_t kind)
{
    return std::any_of(unit.motion.begin(), unit.motion.end(), [kind](const MotionEntry& e) { return e.kind == kind; });
}

} // namespace

int32_t DirFromDelta(int32_t dx, int32_t dy)
{
    // Direction 0 is dy -1, and the numbers run on through dx +1: delta (1, 0) reads kDirs[2][1],
    // which is 2. Only the signs count, so (5, 1) gives 3, and a zero delta gives -1.
    static constexpr int32_t kDirs[3][3] = {
        {7, 6, 5}, // dx -1: dy -1, 0, 1
        {0, -1, 4},
        {1, 2, 3},
    };
    return kDirs[Sign(dx) + 1][Sign(dy) + 1];
}

int32_t DirFromYaw(float yaw)
{
    // An infinite or NaN yaw could not be converted to an integer below, so it counts as direction
    // 0.
    if (!std::isfinite(yaw))
        return 0;
    // Adding 22.5 centres each 45 degree sector on its direction. 350 degrees gives floor(372.5 /
    // 45) = 8, which wraps to 0; -45 degrees gives -1, which the last line lifts to 7.
    const double sectors = std::floor((yaw * 180.0 / std::numbers::pi + 22.5) / 45.0);
    const double dir = std::fmod(sectors, 8.0);
    return static_cast<int32_t>(dir < 0 ? dir + 8.0 : dir);
}

int32_t GetUnitDistance(const CBattleUnit& a, const CBattleUnit& b)
{
    const int64_t d = Chebyshev(int64_t{a.cellX} - b.cellX, int64_t{a.cellY} - b.cellY);
    return static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
}

// A cell off the map is neither free nor occupied, and neither is a wall, so this is not the
// opposite of IsCellOccupied.
bool IsCellFree(int32_t x, int32_t y)
{
    const RogueTile* tile = CurrentTile(x, y);
    return tile != nullptr && tile->unit == nullptr && tile->kind != kTileWall;
}

bool IsCellOccupied(int32_t x, int32_t y)
{
    const RogueTile* tile = CurrentTile(x, y);
    return tile != nullptr && tile->unit != nullptr && tile->kind != kTileWall;
}

int32_t CBattleUnit::GetDir() const { return DirFromYaw(yaw); }

void CBattleUnit::SetDir(int32_t direction)
{
    // Queued motion is dropped first, so no pending turn is left to compete with the yaw set here.
    CancelMotion(kMotionYaw);
    // The remainder of a negative number is negative in C++, so 8 is added and the remainder taken
    // again: -1 becomes 7.
    const int32_t d = ((direction % 8) + 8) % 8;
    yaw = static_cast<float>(d * std::numbers::pi / 4.0);
}

bool CBattleUnit::IsOnPassage() const
{
    const RogueTile* tile = CurrentTile(cellX, cellY);
    return tile != nullptr && tile->kind == kTilePassage;
}

bool CBattleUnit::IsOnRoomCell() const
{
    const RogueTile* tile = CurrentTile(cellX, cellY);
    return tile != nullptr && tile->kind == kTileRoom;
}

int32_t CBattleUnit::GetRoom() const
{
    const RogueTile* tile = CurrentTile(cellX, cellY);
    return tile != nullptr ? tile->room : 0;
}

// Tells whether a step by (dx, dy) can be taken, and writes to outDir the direction it would
// really go. outDir is left alone on failure, so callers must look at the result first. A unit
// that is not placed, or has no map, may step anywhere.
bool CBattleUnit::CanStep(int32_t dx, int32_t dy, bool slide, int32_t* outDir, bool skipCornerRule) const
{
    int32_t taken = DirFromDelta(dx, dy);
    bool can = !placed || g_CurrentMap == nullptr;
    if (!can) {
        const int64_t tx = int64_t{cellX} + dx;
        const int64_t ty = int64_t{cellY} + dy;
        const bool diagonal = dx != 0 && dy != 0;
        const RogueTile* target = CurrentTile(tx, ty);
        if (target == nullptr)
            return false;
        // A diagonal step needs both side cells to be on the map and not walls; units standing
        // there do not matter. This returns before the slide below, so a wall corner is not slid
        // around.
        if (diagonal && !skipCornerRule && (!IsPassable(tx, cellY) || !IsPassable(cellX, ty)))
            return false;
        can = target->unit == nullptr && target->kind != kTileWall;
        // A blocked diagonal may turn into a step along one axis. If one side cell is free, that
        // one is taken. If both are, facing 0 or 4 takes the dx step and facing 2 or 6 the dy
        // step; with a diagonal facing the step fails.
        if (!can && slide && diagonal) {
            const bool horizontal = IsCellFree(static_cast<int32_t>(tx), cellY);
            const bool vertical = IsCellFree(cellX, static_cast<int32_t>(ty));
            const int32_t facing = GetDir();
            if (horizontal && (!vertical || facing == 0 || facing == 4)) {
                taken = DirFromDelta(dx, 0);
                can = true;
            } else if (vertical && (!horizontal || facing == 2 || facing == 6)) {
                taken = DirFromDelta(0, dy);
                can = true;
            }
        }
    }
    if (can && outDir != nullptr)
        *outDir = taken;
    return can;
}

bool CBattleUnit::CanStepDir(int32_t direction, bool slide, int32_t* outDir, bool skipCornerRule) const
{
    const GridSquare step = GetDirOffset(direction);
    return CanStep(step.x, step.y, slide, outDir, skipCornerRule);
}

bool CBattleUnit::IsLineClear(int32_t dx, int32_t dy, bool ignoreCorners) const
{
    const int64_t ax = std::llabs(dx);
    const int64_t ay = std::llabs(dy);
    // Accepts a straight or an exactly diagonal delta: (0, 3) and (3, -3) go on, (2, 1) and (0, 0)
    // do not.
    if ((ax == 0 && ay == 0) || (ax != 0 && ay != 0 && ax != ay))
        return false;
    if (!placed || g_CurrentMap == nullptr)
        return true;
    const int32_t sx = Sign(dx);
    const int32_t sy = Sign(dy);
    if (!IsPassable(int64_t{cellX} + sx, int64_t{cellY} + sy))
        return false;
    if (sx != 0 && sy != 0) {
        // Runs from the unit's own cell to the one before the target, testing the two side cells
        // each diagonal step passes between. For (2, 2) it tests offsets (0, 0) and (1, 1); the
        // target is tested after the loop.
        for (int64_t i = 0; i < ax; ++i) {
            const int64_t x = cellX + i * sx;
            const int64_t y = cellY + i * sy;
            if (!IsPassable(x, y))
                return false;
            if (!ignoreCorners && (!IsPassable(x + sx, y) || !IsPassable(x, y + sy)))
                return false;
        }
    }
    const int64_t tx = int64_t{cellX} + dx;
    const int64_t ty = int64_t{cellY} + dy;
    // The line has to end on a unit, so an empty target cell gives false. The null test comes
    // first, so the casts to 32 bits see only coordinates on the map.
    return CurrentTile(tx, ty) != nullptr && IsCellOccupied(static_cast<int32_t>(tx), static_cast<int32_t>(ty));
}

bool CBattleUnit::IsLineClearDir(int32_t direction, bool ignoreCorners) const
{
    const GridSquare step = GetDirOffset(direction);
    return IsLineClear(step.x, step.y, ignoreCorners);
}

// Takes the unit's occupant slot from its cell to (x, y), while it is placed
// and on the grid.
static void MoveOccupant(CBattleUnit& unit, int32_t x, int32_t y)
{
    // Reads the old cell from the unit, so it must run before cellX and cellY change; otherwise
    // the old slot would keep pointing at the unit.
    if (!unit.placed || unit.offGrid)
        return;
    if (RogueTile* from = CurrentTile(unit.cellX, unit.cellY)) {
        CBattleUnit*& slot = SlotOf(*from, unit);
        // The old slot is cleared only if it still holds this unit, since another may have taken
        // it meanwhile. The new slot is overwritten without a check, so the caller has to choose a
        // cell that is free.
        if (slot == &unit)
            slot = nullptr;
    }
    if (RogueTile* to = CurrentTile(x, y))
        SlotOf(*to, unit) = &unit;
}

void CBattleUnit::SetCell(int32_t x, int32_t y)
{
    MoveOccupant(*this, x, y);
    cellX = x;
    cellY = y;
    MoveTo(CellPosition(x, y), 0.0);
}

void CBattleUnit::StepBy(int32_t dx, int32_t dy, double speed)
{
    const int32_t x = SaturatedSum(cellX, dx);
    const int32_t y = SaturatedSum(cellY, dy);
    // The grid cell changes at once, while the visible position is given a timed move, so grid
    // tests already see the unit at its destination.
    MoveOccupant(*this, x, y);
    cellX = x;
    cellY = y;
    // A speed that is not above 0 (script input) steps at the normal pace.
    const double pace = speed > 0.0 ? speed : 1.0;
    // The time shrinks as the speed grows: a speed of 2 gives 0.125.
    MoveTo(CellPosition(x, y), 0.25 / pace, LinearEase);
}

void CBattleUnit::StepDir(int32_t direction, double speed)
{
    const GridSquare step = GetDirOffset(direction);
    StepBy(step.x, step.y, speed);
}

void ResetRoomUnitCounts()
{
    // One zero per room, with room n at index n - 1. Without a map the list is empty, which
    // PlaceRandom takes as having no preferred room.
    g_RoomUnitCounts.assign(g_CurrentMap != nullptr ? g_CurrentMap->tileRooms.size() : 0, 0);
}

// Returns the room number of the cell written to out, -1 when there is no map, or 0 on failure,
// with out untouched. A room above 0 limits the search to that room. Passing a null unit asks for
// stricter conditions than passing the unit to be placed.
int32_t FindRandomCell(RoguePoint* out, RogueMap* map, int32_t cellKind, int32_t room, const CBattleUnit* unit,
                       bool avoidPlayerRoom, int32_t minDistance, RoguePoint from)
{
    if (map == nullptr) {
        out->x = RandomRange(-5, 5);
        out->y = RandomRange(-5, 5);
        return -1;
    }
    const int32_t playerRoom = g_PlayerUnit != nullptr ? g_PlayerUnit->GetRoom() : 0;
    const bool avoid = avoidPlayerRoom && playerRoom > 0;
    if (room > 0 && avoid && room == playerRoom)
        return 0;
    RogueRect area{0, 0, map->tileWidth, map->tileHeight};
    // Rooms are numbered from 1. A number past the list keeps the whole map as the area, though
    // room cells must still carry that number to be accepted.
    if (room > 0 && static_cast<size_t>(room) <= map->tileRooms.size())
        area = map->tileRooms[static_cast<size_t>(room) - 1];
    // Random below is given the width and height as its range, so an empty area has to stop here.
    if (area.w <= 0 || area.h <= 0)
        return 0;
    const auto tileAt = [map](int64_t x, int64_t y) -> RogueTile* {
        if (x < 0 || y < 0 || x >= map->tileWidth || y >= map->tileHeight)
            return nullptr;
        return map->TileAt(static_cast<int>(x), static_cast<int>(y));
    };
    static constexpr int kSides[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const auto accepts = [&](int64_t x, int64_t y) {
        RogueTile* tile = tileAt(x, y);
        if (tile == nullptr || Chebyshev(x - from.x, y - from.y) < minDistance || tile->kind != cellKind)
            return false;
        // A room cell next to a passage is refused, which keeps room entrances clear. With a null
        // unit, a cell directly beside a standing unit is refused as well. Neighbours off the map
        // are ignored.
        for (const auto& side : kSides) {
            const RogueTile* next = tileAt(x + side[0], y + side[1]);
            if (next == nullptr)
                continue;
            if (cellKind == kTileRoom && next->kind == kTilePassage)
                return false;
            if (unit == nullptr && next->unit != nullptr)
                return false;
        }
        if (cellKind == kTileRoom && room > 0 && tile->room != room)
            return false;
        if (avoid && tile->room == playerRoom)
            return false;
        // A null unit needs both occupant slots empty. A given unit needs just the slot it would
        // use, and its own present cell counts as free.
        return unit == nullptr ? tile->unit == nullptr && tile->object == nullptr
                               : SlotOf(*tile, *unit) == nullptr || SlotOf(*tile, *unit) == unit;
    };
    // A full floor would otherwise spend every draw before giving up: after
    // the first misses, one pass over the area says whether any cell is left.
    const auto anyAccepted = [&] {
        const int64_t left = std::max<int64_t>(area.x, 0);
        const int64_t top = std::max<int64_t>(area.y, 0);
        const int64_t right = std::min<int64_t>(int64_t{area.x} + area.w, map->tileWidth);
        const int64_t bottom = std::min<int64_t>(int64_t{area.y} + area.h, map->tileHeight);
        for (int64_t y = top; y < bottom; ++y)
            for (int64_t x = left; x < right; ++x)
                if (accepts(x, y))
                    return true;
        return false;
    };
    for (int draw = 0; draw < kFindCellDraws; ++draw) {
        // If the scan finds a cell, the draws go on, so the cell still comes from a draw and not
        // from the scan's order.
        if (draw == kDrawsBeforeScan && !anyAccepted())
            return 0;
        const int64_t x = int64_t{area.x} + Random(static_cast<uint32_t>(area.w));
        const int64_t y = int64_t{area.y} + Random(static_cast<uint32_t>(area.h));
        if (accepts(x, y)) {
            *out = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
            return tileAt(x, y)->room;
        }
    }
    return 0;
}

bool CBattleUnit::PlaceRandom(bool discardCounts, bool queue, int32_t minDistance)
{
    int32_t preferred = -1;
    if (discardCounts) {
        // Emptying the counts turns off room preference for later calls too, until
        // ResetRoomUnitCounts fills them again.
        g_RoomUnitCounts.clear();
    } else if (!g_RoomUnitCounts.empty()) {
        const int32_t smallest = *std::min_element(g_RoomUnitCounts.begin(), g_RoomUnitCounts.end());
        const int64_t allowed = g_BtData.stage == 0 ? 0 : 1;
        uint32_t index;
        // Draws until a room is close enough to the emptiest, which itself qualifies, so a fitting
        // room exists. With counts {2, 1, 3}, stage 0 accepts room 2 alone; other stages accept
        // rooms 1 and 2.
        do
            index = Random(static_cast<uint32_t>(g_RoomUnitCounts.size()));
        while (int64_t{g_RoomUnitCounts[index]} - smallest > allowed);
        preferred = static_cast<int32_t>(index) + 1;
    }
    const bool isExit = definitionId == TRAP_EXIT || definitionId == TRAP_EXIT2;
    const RoguePoint from{cellX, cellY};
    RoguePoint cell{};
    int32_t room = 0;
    // The searches loosen step by step: the preferred room, then any room, then any room cell
    // whose slot suits this unit without the distance or exit rule, and last a passage. Exits
    // avoid the player's room in the first two.
    if (preferred > 0)
        room = FindRandomCell(&cell, g_CurrentMap, kTileRoom, preferred, nullptr, isExit, minDistance, from);
    if (room == 0)
        room = FindRandomCell(&cell, g_CurrentMap, kTileRoom, -1, nullptr, isExit, minDistance, from);
    if (room == 0)
        room = FindRandomCell(&cell, g_CurrentMap, kTileRoom, -1, this, false, 0, from);
    if (room == 0)
        room = FindRandomCell(&cell, g_CurrentMap, kTilePassage, -1, this, false, 0, from);
    if (room == 0)
        return false;
    // The -1 of a missing map is above 0 in no case, so it passes by the counts, as does a number
    // beyond the list.
    if (room > 0 && static_cast<size_t>(room) <= g_RoomUnitCounts.size())
        ++g_RoomUnitCounts[static_cast<size_t>(room) - 1];
    MoveOccupant(*this, cell.x, cell.y);
    cellX = cell.x;
    cellY = cell.y;
    if (queue && HasPendingMotion(*this, kMotionPosition))
        MoveTo(CellPosition(cell.x, cell.y), 0.0, LinearEase);
    else
        MoveTo(CellPosition(cell.x, cell.y), 0.0);
    return true;
}
