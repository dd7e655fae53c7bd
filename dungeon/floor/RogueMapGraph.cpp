// Grid access and the graph queries over the block grid.
#include <algorithm>
#include <climits>
#include <deque>

#include "dungeon/floor/RogueMap.h"

namespace {

constexpr int kStepX[4] = {-1, 0, 1, 0};
constexpr int kStepY[4] = {0, -1, 0, 1};

} // namespace

RogueMap* g_CurrentMap = nullptr;

// Takes tile coordinates. Points outside the floor count as wall, so a caller may probe past the
// edge.
bool RogueMap::IsFloor(int x, int y) const
{
    if (x < 0 || y < 0 || x >= tileWidth || y >= tileHeight)
        return false;
    return tiles[static_cast<size_t>(x + y * tileWidth)].kind != kTileWall;
}

// Derives the links from the block kinds and room numbers alone, so every decision made earlier is
// lost.
void RogueMap::InitLinks()
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            RogueBlock& block = GetBlock(x, y);
            for (int side = 0; side < 4; ++side) {
                if (block.kind == kBlockSolid) {
                    block.links[side] = kLinkClosed;
                    continue;
                }
                const int nx = x + kStepX[side];
                const int ny = y + kStepY[side];
                // Undecided stands unless a test below replaces it. The bounds are tested before
                // the neighbour is read, and the kind test keeps two adjoining passages, both with
                // room -1, from passing for one room.
                block.links[side] = kLinkUndecided;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || GetBlock(nx, ny).kind == kBlockSolid)
                    block.links[side] = kLinkClosed;
                else if (block.kind == kBlockRoom && GetBlock(nx, ny).room == block.room)
                    block.links[side] = kLinkSameRoom;
            }
        }
    }
}

// The walk goes west, east, north, then south, through every link of the
// block it stands on that is not closed. An explicit stack keeps the depth
// independent of the grid size.
void RogueMap::FloodGroup(int x, int y, int group)
{
    std::vector<int> pending = {x + y * width};
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        RogueBlock& block = blocks[static_cast<size_t>(index)];
        // Several neighbours can push the same block before it is popped, and before InitLinks has
        // run the links do not rule out solid blocks, so both are tested here.
        if (block.kind == kBlockSolid || block.mark != 0)
            continue;
        block.mark = group;
        const int bx = index % width;
        const int by = index / width;
        // Pushed in reverse, since the block pushed last is walked first.
        for (int side : {kSideSouth, kSideNorth, kSideEast, kSideWest}) {
            const int nx = bx + kStepX[side];
            const int ny = by + kStepY[side];
            if (nx >= 0 && ny >= 0 && nx < width && ny < height && block.links[side] != kLinkClosed)
                pending.push_back(nx + ny * width);
        }
    }
}

// Numbers the connected groups of open blocks from 1, because a mark of 0 means not visited.
// Undecided links count as open. A grid of solid blocks alone gives 1, not 0, so SplitRect and
// SetPass treat it as connected.
int RogueMap::CountGroups()
{
    for (RogueBlock& block : blocks)
        block.mark = 0;
    int groups = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].kind != kBlockSolid && blocks[i].mark == 0) {
            ++groups;
            FloodGroup(static_cast<int>(i) % width, static_cast<int>(i) / width, groups);
        }
    }
    return std::max(groups, 1);
}

// A border between two blocks is stored in both, so an undecided one counts twice; SetPass only
// needs to know that none is left.
int RogueMap::CountLinks(int32_t value) const
{
    int count = 0;
    for (const RogueBlock& block : blocks)
        count += static_cast<int>(std::count(std::begin(block.links), std::end(block.links), value));
    return count;
}

// Visits every block of the room. Its inner sides carry kLinkSameRoom after InitLinks, so a count
// of closed, forced or undecided links covers the outline only. An unknown room gives -1.
int RogueMap::CountRoomLinks(int room, int32_t value) const
{
    if (room < 1 || room > static_cast<int>(blockRooms.size()))
        return -1;
    const RogueRect& r = blockRooms[static_cast<size_t>(room - 1)];
    int count = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const RogueBlock& block = blocks[static_cast<size_t>(x + y * width)];
            count += static_cast<int>(std::count(std::begin(block.links), std::end(block.links), value));
        }
    return count;
}

// A room has 2 * (w + h) outer sides and is a dead end when all but one are closed or forced: 5 of
// the 6 in a 2 by 1 room. A fully closed room is none.
bool RogueMap::IsRoomDeadEnd(int room) const
{
    const int closed = CountRoomLinks(room, kLinkClosed);
    if (closed < 0)
        return false;
    const RogueRect& r = blockRooms[static_cast<size_t>(room - 1)];
    return 2 * (r.w + r.h) == closed + CountRoomLinks(room, kLinkForced) + 1;
}

// Returns the first match in row order. DecideLinks uses the result as an index without a test,
// which holds because it has already found an undecided link in that room.
int RogueMap::FindRoomBlockWithLink(int room, int32_t value) const
{
    if (room < 1 || room > static_cast<int>(blockRooms.size()))
        return -1;
    const RogueRect& r = blockRooms[static_cast<size_t>(room - 1)];
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const RogueBlock& block = blocks[static_cast<size_t>(x + y * width)];
            if (std::find(std::begin(block.links), std::end(block.links), value) != std::end(block.links))
                return x + y * width;
        }
    return -1;
}

bool RogueMap::IsBlockDeadEnd(int index) const
{
    const RogueBlock& block = blocks[static_cast<size_t>(index)];
    const auto shut = std::count_if(std::begin(block.links), std::end(block.links),
                                    [](int32_t link) { return link == kLinkClosed || link == kLinkForced; });
    return shut == 3;
}

// A room is judged by its whole outline, since its way out may lie on another of its blocks.
bool RogueMap::IsDeadEnd(int index) const
{
    const RogueBlock& block = blocks[static_cast<size_t>(index)];
    if (block.kind == kBlockSolid)
        return false;
    if (block.kind == kBlockRoom)
        return IsRoomDeadEnd(block.room);
    return IsBlockDeadEnd(index);
}

// Lets WalkSolid look past the edge of the grid, where nothing is a dead end.
bool RogueMap::IsDeadEndAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    return IsDeadEnd(x + y * width);
}

// Breadth first: every step costs one, so the first visit is the shortest.
int RogueMap::GetDistance(int x0, int y0, int x1, int y1)
{
    // INT_MAX stands for not reached and is also the answer when no way exists. The marks are
    // shared scratch, so this wipes the group numbers of CountGroups.
    for (RogueBlock& block : blocks)
        block.mark = INT_MAX;
    if (x0 < 0 || y0 < 0 || x0 >= width || y0 >= height || x1 < 0 || y1 < 0 || x1 >= width || y1 >= height)
        return INT_MAX;
    std::deque<int> pending;
    RogueBlock& start = GetBlock(x0, y0);
    if (start.kind != kBlockSolid) {
        start.mark = 0;
        pending.push_back(x0 + y0 * width);
    }
    while (!pending.empty()) {
        const int index = pending.front();
        pending.pop_front();
        const RogueBlock& block = blocks[static_cast<size_t>(index)];
        for (int side = 0; side < 4; ++side) {
            const int nx = index % width + kStepX[side];
            const int ny = index / width + kStepY[side];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height || block.links[side] == kLinkClosed)
                continue;
            RogueBlock& next = GetBlock(nx, ny);
            if (next.kind == kBlockSolid || next.mark != INT_MAX)
                continue;
            // Only reached blocks are queued, so the sum never starts from INT_MAX.
            next.mark = block.mark + 1;
            pending.push_back(nx + ny * width);
        }
    }
    return GetBlock(x1, y1).mark;
}

// Both corners are included and may come in either order, so a corridor can be drawn from either
// end: (7, 6) to (7, 3) fills four tiles. Whatever lies outside the floor is cut off.
void RogueMap::FillTiles(int x0, int y0, int x1, int y1, const RogueTile& value)
{
    const int left = std::max(std::min(x0, x1), 0);
    const int right = std::min(std::max(x0, x1), tileWidth - 1);
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), tileHeight - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            tiles[static_cast<size_t>(x + y * tileWidth)] = value;
}

// Appends door points in tiles, so SetTip has to have run. The list is not cleared and the result
// tells whether it holds anything, so it should come in empty.
bool RogueMap::GetRoomExits(int room, std::vector<RoguePoint>* exits) const
{
    if (room < 1 || room > static_cast<int>(blockRooms.size()))
        return false;
    const RogueRect& r = blockRooms[static_cast<size_t>(room - 1)];
    auto isExit = [](int32_t link) { return link == kBlockPassage || link == kLinkSameRoom; };
    auto add = [&](int x, int y, int side) {
        const RogueBlock& block = blocks[static_cast<size_t>(x + y * width)];
        if (isExit(block.links[side]))
            exits->push_back(block.doors[side]);
    };
    for (int x = r.x; x < r.x + r.w; ++x)
        add(x, r.y, kSideNorth);
    for (int x = r.x; x < r.x + r.w; ++x)
        add(x, r.y + r.h - 1, kSideSouth);
    for (int y = r.y; y < r.y + r.h; ++y) {
        add(r.x, y, kSideWest);
        add(r.x + r.w - 1, y, kSideEast);
    }
    return !exits->empty();
}
