/*
 * Counts the steps from the exit outward over the whole floor, then looks only at the eight cells
 * around the walker and takes the one with the lowest count. A Walk object holds the step rules
 * and the breadth-first count, and FirstStep makes the choice from them. NextStepToExit first runs
 * this with traps closed and runs it again with traps open only if no step was found. Nothing is
 * kept between calls, so each call sees the map as it stands.
 */
#include "tools/floorbot/FloorRoute.h"

#include <climits>
#include <deque>
#include <vector>

#include "dungeon/battle/Directions.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"

namespace {

// Marks a cell the count has not reached. It also starts the search for the lowest count, so it
// must stay above every real distance.
constexpr int kUnreached = INT_MAX;

bool Inside(const RogueMap& map, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < map.tileWidth && y < map.tileHeight;
}

class Walk {
public:
    Walk(RogueMap& map, const CBattleUnit& exit, bool throughTraps)
        : m_map(map), m_exit(exit), m_throughTraps(throughTraps)
    {
    }

    bool Passable(int32_t x, int32_t y) const
    {
        if (!Inside(m_map, x, y))
            return false;
        RogueTile* tile = m_map.TileAt(x, y);
        if (tile->kind == kTileWall)
            return false;
        const CBattleUnit* object = tile->object;
        // The exit is recognised by its address and let through even when it is itself a trap.
        // Objects that are not traps do not close a cell.
        return m_throughTraps || object == nullptr || object == &m_exit || !object->IsTrap();
    }

    // Whether a step of the direction from (x, y) may be taken at all.
    bool CanStep(int32_t x, int32_t y, int32_t direction) const
    {
        // With a step of dx 1 and dy -1 from (3, 5), the target (4, 4) must be passable and both
        // (4, 5) and (3, 4) must not be walls.
        const GridStep step = DirStep(direction);
        if (!Passable(x + step.dx, y + step.dy))
            return false;
        // Diagonals need both corner cells open; corners are walls or floor,
        // a trap there does not matter.
        return !IsDiagonal(direction) || (Open(x + step.dx, y) && Open(x, y + step.dy));
    }

    // Steps from every cell to the exit, counted backwards from it: the
    // diagonal rule is the same both ways.
    std::vector<int> DistancesFromExit() const
    {
        std::vector<int> distance(static_cast<size_t>(m_map.tileWidth) * m_map.tileHeight, kUnreached);
        std::deque<std::pair<int32_t, int32_t>> queue;
        distance[Index(m_exit.cellX, m_exit.cellY)] = 0;
        queue.emplace_back(m_exit.cellX, m_exit.cellY);
        // A cell gets its distance before it is queued, so it enters the queue once and its first
        // value is the shortest.
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            const int next = distance[Index(x, y)] + 1;
            for (int32_t direction = 0; direction < 8; ++direction) {
                const GridStep step = DirStep(direction);
                // CanStep must be asked first: it rejects cells off the map, for which Index would
                // point outside the vector or into another row.
                if (!CanStep(x, y, direction) || distance[Index(x + step.dx, y + step.dy)] != kUnreached)
                    continue;
                distance[Index(x + step.dx, y + step.dy)] = next;
                queue.emplace_back(x + step.dx, y + step.dy);
            }
        }
        return distance;
    }

    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * m_map.tileWidth + x; }

private:
    bool Open(int32_t x, int32_t y) const { return Inside(m_map, x, y) && m_map.TileAt(x, y)->kind != kTileWall; }

    RogueMap& m_map;
    const CBattleUnit& m_exit;
    bool m_throughTraps;
};

// Reads the neighbours' distances and not that of (x, y), so a walker standing on a trap still
// finds a way with traps closed. Among equal distances the first direction stays, unless its cell
// is occupied and a later one is empty.
RouteStep FirstStep(RogueMap& map, int32_t x, int32_t y, const CBattleUnit& exit, bool throughTraps)
{
    const Walk walk(map, exit, throughTraps);
    const std::vector<int> distance = walk.DistancesFromExit();
    RouteStep best;
    int bestDistance = kUnreached;
    for (int32_t direction = 0; direction < 8; ++direction) {
        const GridStep step = DirStep(direction);
        if (!walk.CanStep(x, y, direction))
            continue;
        const int d = distance[walk.Index(x + step.dx, y + step.dy)];
        if (d == kUnreached)
            continue;
        CBattleUnit* occupant = map.TileAt(x + step.dx, y + step.dy)->unit;
        const bool better = d < bestDistance || (d == bestDistance && best.occupant != nullptr && occupant == nullptr);
        if (better) {
            best = RouteStep{true, direction, occupant};
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

RouteStep NextStepToExit(RogueMap& map, int32_t x, int32_t y, const CBattleUnit& exit)
{
    if (!Inside(map, x, y) || !Inside(map, exit.cellX, exit.cellY) || (x == exit.cellX && y == exit.cellY))
        return {};
    // A way around traps wins however much longer it is than the way across them.
    const RouteStep around = FirstStep(map, x, y, exit, false);
    return around.found ? around : FirstStep(map, x, y, exit, true);
}
