/*
 * Answers grid questions on g_CurrentMap: where a creature or object can be put near a point, and
 * how far a straight throw travels. Both searches widen coordinates to 64 bits, test them against
 * the map's size and only then read the tile, treating a missing tile like a wall.
 * RandomPermutation stands apart and uses no map.
 */
#include "dungeon/stage/CellSearch.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Random.h"
#include "gamedata/DirOffset.h"
#include "gamedata/IdRanges.h"

namespace {

struct CellOffset {
    int32_t dx, dy;
};

constexpr int kRingCount = 4;
// Ring r fills the indices from entry r up to, but not including, entry r + 1, so ring 2 is 9 to
// 24. The last entry must equal the size of kRings.
constexpr int kRingStart[kRingCount + 1] = {0, 1, 9, 25, 49};

// The 49 cells within three steps, ring by ring, in the order the search
// has always walked them (placements on a seeded floor depend on it).
constexpr std::array<CellOffset, 49> kRings = {{
    {0, 0},
    // First ring.
    {0, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, -1},
    // Second ring.
    {0, 2}, {-1, 2}, {-2, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2},
    {0, -2}, {1, -2}, {2, -2}, {2, -1}, {2, 0}, {2, 1}, {2, 2}, {1, 2},
    // Third ring.
    {0, 3}, {-1, 3}, {-2, 3}, {-3, 3}, {-3, 2}, {-3, 1}, {-3, 0}, {-3, -1},
    {-3, -2}, {-3, -3}, {-2, -3}, {-1, -3}, {0, -3}, {1, -3}, {2, -3}, {3, -3},
    {3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3},
}};

} // namespace

bool FindFreeCell(int32_t* outX, int32_t* outY, int32_t x, int32_t y, CellSearchMode mode, const CBattleUnit* unit,
                  int32_t firstRing, int32_t lastRing, bool randomStart)
{
    RogueMap* map = g_CurrentMap;
    if (map == nullptr)
        return false;
    // Rings outside 0 to 3 are clamped. Rings 1 to 2 give begin 1, end 25 and 24 cells; a first
    // ring beyond the last, such as 3 to 1, gives 25 and 9 and fails.
    const int begin = kRingStart[std::clamp(firstRing, 0, kRingCount - 1)];
    const int end = kRingStart[std::clamp(lastRing, 0, kRingCount - 1) + 1];
    if (begin >= end)
        return false;
    const int count = end - begin;
    // One draw picks the start and the walk then wraps round, so each cell is tried at most once:
    // with 24 cells and start 20, the fifth try is back at the first cell of the range. Without
    // randomStart no random number is used up.
    const int start = randomStart ? static_cast<int>(Random(static_cast<uint32_t>(count))) : 0;
    for (int i = 0; i < count; ++i) {
        const CellOffset offset = kRings[static_cast<size_t>(begin + (start + i) % count)];
        // Far-off coordinates stay outside the map without overflowing.
        const int64_t cx = int64_t{x} + offset.dx;
        const int64_t cy = int64_t{y} + offset.dy;
        if (cx < 0 || cy < 0 || cx >= map->tileWidth || cy >= map->tileHeight)
            continue;
        RogueTile* tile = map->TileAt(static_cast<int>(cx), static_cast<int>(cy));
        if (tile == nullptr || tile->kind == kTileWall)
            continue;
        if (mode == kCellForCreature) {
            // Whether this is met depends on the walking order: a free cell reached earlier is
            // still returned. On failure the outputs keep their old values.
            if (unit != nullptr && tile->unit == unit)
                return false;
            if (tile->unit != nullptr)
                continue;
        } else if (tile->object != nullptr) {
            continue;
        }
        *outX = static_cast<int32_t>(cx);
        *outY = static_cast<int32_t>(cy);
        return true;
    }
    return false;
}

bool FindThrowTarget(int32_t* outDistance, int32_t x, int32_t y, int32_t direction, int32_t range, bool passEnemies)
{
    *outDistance = 0;
    RogueMap* map = g_CurrentMap;
    if (map == nullptr)
        return false;
    // The starting cell itself is not tested, so the thrower does not stop its own throw.
    const GridSquare step = GetDirOffset(direction);
    int64_t cx = x, cy = y;
    for (int32_t walked = 1; walked <= range; ++walked) {
        cx += step.x;
        cy += step.y;
        if (cx < 0 || cy < 0 || cx >= map->tileWidth || cy >= map->tileHeight)
            break;
        RogueTile* tile = map->TileAt(static_cast<int>(cx), static_cast<int>(cy));
        if (tile == nullptr || tile->kind == kTileWall)
            break;
        *outDistance = walked;
        // The stopping creature's cell counts as walked. With range 5, a creature on the third
        // cell gives 3 and true, while a wall there gives 2 and false.
        if (tile->unit != nullptr && tile->unit->IsCreature() && !(passEnemies && tile->unit->IsEnemy()))
            return true;
    }
    return false;
}

void RandomPermutation(std::vector<int32_t>& out, int32_t n)
{
    out.clear();
    if (n <= 0)
        return;
    std::vector<bool> used(static_cast<size_t>(n), false);
    out.reserve(static_cast<size_t>(n));
    // Repeated values are drawn again, so the number of draws varies. With even draws, ten values
    // take about 29, and the cost per value grows with n.
    while (static_cast<int32_t>(out.size()) < n) {
        const auto value = static_cast<int32_t>(Random(static_cast<uint32_t>(n)));
        if (used[static_cast<size_t>(value)])
            continue;
        used[static_cast<size_t>(value)] = true;
        out.push_back(value);
    }
}
