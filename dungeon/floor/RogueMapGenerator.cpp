// The random floor generator: blocks and rooms (SplitRect), connections
// (SetPass) and tiles (SetTip). Every draw comes from g_Random in a fixed
// order, so one generator state always gives the same floor.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "dungeon/floor/RogueMap.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

namespace {

// Indexed by side: 0 steps to x - 1, 1 to y - 1, 2 to x + 1, 3 to y + 1. The order has to agree
// with the kSide values.
constexpr int kStepX[4] = {-1, 0, 1, 0};
constexpr int kStepY[4] = {0, -1, 0, 1};

// Both retry loops redraw until a condition holds; the parameter checks make
// that certain to happen, and the bound stops a loop the checks missed.
constexpr int kRetryLimit = 10000;

// Grids beyond these are no dungeon floor; they would only cost memory.
constexpr int64_t kMaxBlocks = 4096;
constexpr int64_t kMaxTiles = int64_t{1} << 20;

int32_t Coin() { return g_Random.NextInt() % 2; }

// min(a, b) + n mod |b - a|; a alone, with no draw, when a = b.
int32_t RandomRangeHalfOpen(int32_t a, int32_t b) { return RandomIntBetween(a, b); }

// Upper bound first; the lower bound wins when the two cross.
int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::max(std::min(value, high), low); }

// Rooms of exactly one block at least and minima within maxima: otherwise a
// room block can be left without a room, or no layout ever has enough rooms.
bool SplitParamsValid(int w, int h, int a, int b, int c, int d, int g, int maxRooms)
{
    // With both minima held at 1 the divisions below cannot meet a zero, and the product is
    // widened first so that it cannot overflow before the limit is tested.
    if (w < 1 || h < 1 || int64_t{w} * h > kMaxBlocks || a != 1 || b != 1 || c < a || d < b || g > maxRooms)
        return false;
    return (h / b) * (w / a) >= g;
}

// The block sizes after SetTip raises them must leave a room of the minimum
// tiles inside one block column or row with its two-tile margins, or the
// room's corners are redrawn without end.
bool TipParamsValid(int w, int h, int p, int q, int r, int s, int u, int v)
{
    // These raises must stay equal to those in SetTip. Corners fall at offsets 2 to size - 3, so a
    // block of 7 offers 2 to 4 and holds a room of at most 3 tiles, the least SetTip asks for.
    p = std::max(p, 7);
    q = std::max(q, 7);
    r = std::max(r, p);
    s = std::max(s, q);
    if (w < 1 || h < 1 || r > kMaxBlockTiles || s > kMaxBlockTiles || p < int64_t{std::max(u, 3)} + 4 ||
        q < int64_t{std::max(v, 3)} + 4)
        return false;
    return (int64_t{w} * (r + 1)) * (int64_t{h} * (s + 1)) <= kMaxTiles;
}

} // namespace

// Each stage reads what the one before it stored: kinds and rooms, then links, then tiles. A
// parameter failure leaves the map as it was; a later failure leaves it partly rebuilt, so it must
// not be used after false.
bool RogueMap::CreateRogueMap(const RogueMapParam& p)
{
    // Parameters that could never give a floor fail here, before any draw.
    if (!SplitParamsValid(p.blockColumns, p.blockRows, p.roomMinWidth, p.roomMinHeight, p.roomMaxWidth,
                          p.roomMaxHeight, p.minRooms, p.maxRooms)) {
        LogPrintf("CreateRogueMap: SplitRect error.");
        return false;
    }
    if (!TipParamsValid(p.blockColumns, p.blockRows, p.blockMinWidth, p.blockMinHeight, p.blockMaxWidth,
                        p.blockMaxHeight, p.roomMinTileWidth, p.roomMinTileHeight)) {
        LogPrintf("CreateRogueMap: SetTip error.");
        return false;
    }
    if (!SplitRect(p.blockColumns, p.blockRows, p.roomMinWidth, p.roomMinHeight, p.roomMaxWidth, p.roomMaxHeight,
                   p.minRooms, p.maxRooms)) {
        LogPrintf("CreateRogueMap: SplitRect error.");
        return false;
    }
    if (!SetPass()) {
        LogPrintf("CreateRogueMap: SetPass error.");
        return false;
    }
    if (!SetTip(p.blockMinWidth, p.blockMinHeight, p.blockMaxWidth, p.blockMaxHeight, p.roomMinTileWidth,
                p.roomMinTileHeight)) {
        LogPrintf("CreateRogueMap: SetTip error.");
        return false;
    }
    return true;
}

// Scans row by row and gives each block a kind; a room block claims a rectangle to its right and
// below. block.room holds the progress: 0 not reached yet, -1 reached but in no room, otherwise
// the room's number. A layout with fewer than g rooms is dropped and drawn again from the start.
bool RogueMap::SplitRect(int w, int h, int a, int b, int c, int d, int g, int maxRooms)
{
    width = w;
    height = h;
    if (!SplitParamsValid(w, h, a, b, c, d, g, maxRooms))
        return false;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    int attempt = 0;
    do {
        if (++attempt > kRetryLimit)
            return false;
        blocks.assign(count, RogueBlock{});
        blockRooms.clear();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                RogueBlock& block = GetBlock(x, y);
                if (block.room != 0)
                    continue;
                const int32_t rooms = static_cast<int32_t>(blockRooms.size());
                if (rooms < maxRooms) {
                    static constexpr int32_t kKinds[3] = {kBlockSolid, kBlockPassage, kBlockRoom};
                    block.kind = kKinds[g_Random.NextInt() % 3];
                } else {
                    block.kind = g_Random.NextInt() % 2 == 1 ? kBlockSolid : kBlockPassage;
                }
                block.room = -1;
                if (block.kind != kBlockRoom)
                    continue;
                // Testing the top row and the first column is enough to know that the whole
                // rectangle is free: an earlier room that reaches a lower row in some column
                // started at this row or above, so it covers this row there too and would have
                // ended the run.
                int freeWidth = 1;
                while (x + freeWidth < w && GetBlock(x + freeWidth, y).room == 0)
                    ++freeWidth;
                int freeHeight = 1;
                while (y + freeHeight < h && GetBlock(x, y + freeHeight).room == 0)
                    ++freeHeight;
                if (freeWidth < a || freeHeight < b)
                    continue;
                const int32_t rw = RandomRange(a, std::min(c, freeWidth));
                const int32_t rh = RandomRange(b, std::min(d, freeHeight));
                blockRooms.push_back({x, y, rw, rh});
                // Taken after the push, so numbers start at 1 and room n is blockRooms[n - 1].
                // Numbers rise in scan order, which later scans use to notice a room's first
                // block.
                const int32_t number = static_cast<int32_t>(blockRooms.size());
                for (int ry = y; ry < y + rh; ++ry)
                    for (int rx = x; rx < x + rw; ++rx) {
                        GetBlock(rx, ry).kind = kBlockRoom;
                        GetBlock(rx, ry).room = number;
                    }
            }
        }
    } while (static_cast<int>(blockRooms.size()) < g);

    // Every link is still undecided, so neighbouring open blocks connect.
    // Solid blocks turn into passages, one per scan, until all is one.
    int scans = 0;
    // Ends because a grid with no solid block left is one group. A scan in which no coin shows 0
    // changes nothing but still counts toward the limit.
    while (CountGroups() >= 2) {
        if (++scans > kRetryLimit)
            return false;
        for (RogueBlock& block : blocks) {
            if (block.kind == kBlockSolid && Coin() == 0) {
                block.kind = kBlockPassage;
                break;
            }
        }
    }
    return true;
}

// Opens solid blocks next to dead ends, one path per round. Links depend on the kinds, so
// InitLinks runs again after each change. Each round uses up at least one solid block, so the loop
// ends, and DecideLinks starts from the links of the last InitLinks.
bool RogueMap::CarveDeadEnds()
{
    for (;;) {
        InitLinks();
        std::vector<std::vector<int>> paths;
        for (size_t i = 0; i < blocks.size() && paths.empty(); ++i) {
            const int index = static_cast<int>(i);
            if (!IsDeadEnd(index))
                continue;
            const int x = index % width, y = index / width;
            // Order of preference: one solid block with another dead end beyond or beside it, then
            // two in a row, then a single one whatever lies behind it. A room comes up once per
            // block, so when one block finds no path the others get their turn.
            paths = FindSolidPaths(x, y, 1, true);
            if (paths.empty())
                paths = FindSolidPaths(x, y, 2, true);
            if (paths.empty())
                paths = FindSolidPaths(x, y, 1, false);
        }
        if (paths.empty())
            return true;
        const std::vector<int>& chosen = paths[static_cast<size_t>(g_Random.NextInt()) % paths.size()];
        for (int index : chosen)
            blocks[static_cast<size_t>(index)].kind = kBlockPassage;
    }
}

std::vector<std::vector<int>> RogueMap::FindSolidPaths(int x, int y, int depth, bool requireDeadEnd)
{
    for (RogueBlock& block : blocks)
        block.mark = 0;
    std::vector<std::vector<int>> paths;
    WalkSolid(x, y, depth, {}, requireDeadEnd, &paths);
    return paths;
}

// Collects paths of exactly depth solid blocks leading away from (x, y). Marks stay set for the
// whole search, so no block is walked from twice. The last block of a path is recorded without
// being entered, so several paths can end on it.
void RogueMap::WalkSolid(int x, int y, int depth, std::vector<int> path, bool requireDeadEnd,
                         std::vector<std::vector<int>>* paths)
{
    RogueBlock& here = GetBlock(x, y);
    if (here.mark != 0)
        return;
    here.mark = 1;
    --depth;
    for (int side : {kSideWest, kSideEast, kSideNorth, kSideSouth}) {
        const int dx = kStepX[side], dy = kStepY[side];
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height || GetBlock(nx, ny).kind != kBlockSolid)
            continue;
        path.push_back(nx + ny * width);
        // At the last step the walk looks ahead and to both sides, not back: entering (3, 2) from
        // the west it tests (4, 2), (3, 3) and (3, 1).
        if (depth > 0) {
            WalkSolid(nx, ny, depth, path, requireDeadEnd, paths);
        } else if (!requireDeadEnd || IsDeadEndAt(nx + dx, ny + dy) || IsDeadEndAt(nx + dy, ny + dx) ||
                   IsDeadEndAt(nx - dy, ny - dx)) {
            paths->push_back(path);
        }
        path.pop_back();
    }
}

// Phase B: decides one undecided link per pass, dead ends first.
bool RogueMap::DecideLinks()
{
    for (;;) {
        int taken = -1, fallback = -1;
        bool takenIsRoom = false, fallbackIsRoom = false;
        int highestRoom = 0;
        for (size_t i = 0; i < blocks.size() && taken < 0; ++i) {
            const int index = static_cast<int>(i);
            const RogueBlock& block = blocks[i];
            if (block.kind == kBlockRoom) {
                // Only a room's first block in scan order has a number above highestRoom, so each
                // room is judged once, as a whole.
                if (block.room <= highestRoom)
                    continue;
                highestRoom = block.room;
                if (CountRoomLinks(block.room, kLinkUndecided) == 0)
                    continue;
                if (IsRoomDeadEnd(block.room)) {
                    taken = index;
                    takenIsRoom = true;
                } else if (fallback < 0) {
                    fallback = index;
                    fallbackIsRoom = true;
                }
                continue;
            }
            if (std::find(std::begin(block.links), std::end(block.links), kLinkUndecided) == std::end(block.links))
                continue;
            if (IsBlockDeadEnd(index))
                taken = index;
            else if (fallback < 0)
                fallback = index;
        }
        if (taken < 0) {
            taken = fallback;
            takenIsRoom = fallbackIsRoom;
        }
        if (taken < 0)
            return true;

        const int room = blocks[static_cast<size_t>(taken)].room;
        // taken is the room's first block, but the undecided link may belong to another one. Such
        // a link exists in either case, so the search for the side stops before 4, and InitLinks
        // closed the sides facing off the grid, so the neighbour exists.
        const int q = takenIsRoom ? FindRoomBlockWithLink(room, kLinkUndecided) : taken;
        RogueBlock& qb = blocks[static_cast<size_t>(q)];
        int side = 0;
        while (qb.links[side] != kLinkUndecided)
            ++side;
        const int rx = q % width + kStepX[side], ry = q / width + kStepY[side];
        RogueBlock& rb = GetBlock(rx, ry);
        const int r = rx + ry * width;
        const int back = OppositeSide(side);
        auto reopen = [&] {
            qb.links[side] = rb.kind;
            rb.links[back] = qb.kind;
        };
        // The only way out has to stay open, so it is settled without a draw. The neighbour
        // records it as kLinkForced, which the dead end tests count like a closed side: a passage
        // with two closed sides and one forced has a single way left and becomes a dead end in its
        // turn.
        if (takenIsRoom ? IsRoomDeadEnd(room) : IsBlockDeadEnd(taken)) {
            qb.links[side] = rb.kind;
            rb.links[back] = kLinkForced;
            continue;
        }
        // Closed on trial, on both blocks so that they agree; CountGroups then tells whether the
        // grid fell apart.
        qb.links[side] = kLinkClosed;
        rb.links[back] = kLinkClosed;
        if (CountGroups() >= 2) {
            reopen();
        } else if (IsDeadEnd(q) || IsDeadEnd(r)) {
            // A wall that makes a dead end seldom stays: with 20 blocks the first draw is 0 about
            // once in 40, and the coin halves that to 1 in 80. The coin is drawn only after a 0,
            // so the number of draws varies.
            const int32_t blockCount2 = static_cast<int32_t>(2 * blocks.size());
            if (g_Random.NextInt() % blockCount2 != 0 || Coin() == 1)
                reopen();
        } else if (Coin() == 1) {
            reopen();
        }
    }
}

// Phase C: a wall that makes two neighbours far apart opens again.
void RogueMap::AddShortcuts()
{
    // Neighbours with an open link or a common room are 1 apart and stay untouched. In a 6 by 4
    // grid a detour of 7 steps is opened, and the opening already shortens distances measured
    // later in the scan.
    const int far = std::max(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x <= width - 2 && GetBlock(x, y).kind != kBlockSolid && GetBlock(x + 1, y).kind != kBlockSolid &&
                GetDistance(x, y, x + 1, y) > far) {
                GetBlock(x, y).links[kSideEast] = GetBlock(x + 1, y).kind;
                GetBlock(x + 1, y).links[kSideWest] = GetBlock(x, y).kind;
            }
            if (y <= height - 2 && GetBlock(x, y).kind != kBlockSolid && GetBlock(x, y + 1).kind != kBlockSolid &&
                GetDistance(x, y, x, y + 1) > far) {
                GetBlock(x, y).links[kSideSouth] = GetBlock(x, y + 1).kind;
                GetBlock(x, y + 1).links[kSideNorth] = GetBlock(x, y).kind;
            }
        }
    }
}

bool RogueMap::SetPass()
{
    if (blocks.empty())
        return false;
    // CarveDeadEnds changes kinds and resets the links, so it has to precede DecideLinks;
    // AddShortcuts measures detours around the walls that DecideLinks left.
    CarveDeadEnds();
    DecideLinks();
    AddShortcuts();
    return CountGroups() == 1 && CountLinks(kLinkUndecided) == 0;
}

// Works in two passes, all door points first, because a corridor needs the doors of the block to
// its east or south as well. Each column of cw tiles is followed by one lane tile at cx + cw,
// where the corridors from both sides meet; rows work alike.
bool RogueMap::SetTip(int p, int q, int r, int s, int u, int v)
{
    if (!TipParamsValid(width, height, p, q, r, s, u, v) ||
        blocks.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    p = std::max(p, 7);
    q = std::max(q, 7);
    r = std::max(r, p);
    s = std::max(s, q);
    const int o = std::min(r - 4, std::max(u, 3));
    const int t = std::min(s - 4, std::max(v, 3));

    std::vector<int32_t> cx(static_cast<size_t>(width)), cw(cx.size());
    std::vector<int32_t> ry(static_cast<size_t>(height)), rh(ry.size());
    tileWidth = 0;
    for (size_t i = 0; i < cx.size(); ++i) {
        // Widths 7 and 9 give cx 0 and 8, lanes at 7 and 17, and a tileWidth of 18.
        cx[i] = tileWidth;
        cw[i] = RandomRange(p, r);
        tileWidth += cw[i] + 1;
    }
    tileHeight = 0;
    for (size_t j = 0; j < ry.size(); ++j) {
        ry[j] = tileHeight;
        rh[j] = RandomRange(q, s);
        tileHeight += rh[j] + 1;
    }
    tiles.assign(static_cast<size_t>(tileWidth) * static_cast<size_t>(tileHeight), RogueTile{});
    tileRooms = blockRooms;

    // Door points.
    int handled = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            RogueBlock& block = GetBlock(x, y);
            if (block.kind == kBlockPassage) {
                // A passage block has one point for all four sides, so its corridors join there.
                // In 7 tiles the offset is 2 to 4.
                const int32_t py = ry[y] + RandomRangeHalfOpen(2, rh[y] - 2);
                const int32_t px = cx[x] + RandomRangeHalfOpen(2, cw[x] - 2);
                for (RoguePoint& door : block.doors)
                    door = {px, py};
                continue;
            }
            if (block.kind != kBlockRoom || block.room <= handled)
                continue;
            handled = block.room;
            const RogueRect& area = blockRooms[static_cast<size_t>(block.room - 1)];
            const int c0 = area.x, c1 = area.x + area.w - 1, r0 = area.y, r1 = area.y + area.h - 1;
            int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            int attempt = 0;
            do {
                if (++attempt > kRetryLimit)
                    return false;
                // The left edge lies in the room's first column, the right edge in its last. For a
                // single column of 7 tiles and o = 3, only the offsets 2 and 4 pass.
                x1 = cx[c0] + RandomRangeHalfOpen(2, cw[c0] - 2);
                x2 = cx[c1] + RandomRangeHalfOpen(2, cw[c1] - 2);
            } while (x2 - x1 + 1 < o);
            attempt = 0;
            do {
                if (++attempt > kRetryLimit)
                    return false;
                y1 = ry[r0] + RandomRangeHalfOpen(2, rh[r0] - 2);
                y2 = ry[r1] + RandomRangeHalfOpen(2, rh[r1] - 2);
            } while (y2 - y1 + 1 < t);
            tileRooms[static_cast<size_t>(block.room - 1)] = {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
            auto doorX = [&](int c) {
                // The draw spans the whole column and is then pulled in, first to the room's side
                // without its corners, then into this column. With cx = 8, cw = 9, x1 = 11 and x2
                // = 14, a draw of 8 becomes 12 and 16 becomes 13.
                const int32_t dx = cx[c] + RandomRangeHalfOpen(0, cw[c]);
                return Clamp(Clamp(dx, x1 + 1, x2 - 1), cx[c] + 1, cx[c] + cw[c] - 1);
            };
            auto doorY = [&](int row) {
                const int32_t dy = ry[row] + RandomRangeHalfOpen(0, rh[row]);
                return Clamp(Clamp(dy, y1 + 1, y2 - 1), ry[row] + 1, ry[row] + rh[row] - 1);
            };
            // Doors lie one tile outside the room. They are drawn for every outer side, open or
            // closed, so the number of draws here does not depend on the links.
            for (int c = c0; c <= c1; ++c)
                GetBlock(c, r0).doors[kSideNorth] = {doorX(c), y1 - 1};
            for (int c = c0; c <= c1; ++c)
                GetBlock(c, r1).doors[kSideSouth] = {doorX(c), y2 + 1};
            for (int row = r0; row <= r1; ++row)
                GetBlock(c0, row).doors[kSideWest] = {x1 - 1, doorY(row)};
            for (int row = r0; row <= r1; ++row)
                GetBlock(c1, row).doors[kSideEast] = {x2 + 1, doorY(row)};
        }
    }

    // Rooms and corridors; later fills overwrite earlier ones.
    int drawn = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = x + y * width;
            const RogueBlock& block = GetBlock(x, y);
            if (block.kind == kBlockRoom && block.room > drawn) {
                drawn = block.room;
                const RogueRect& room = tileRooms[static_cast<size_t>(block.room - 1)];
                FillTiles(room.x, room.y, room.x + room.w - 1, room.y + room.h - 1,
                          {index, kTileRoom, block.room, 0, nullptr, nullptr});
            }
            const RogueTile passage = {index, kTilePassage, -1, 0, nullptr, nullptr};
            auto sameRoom = [&](const RogueBlock& other) { return block.kind == kBlockRoom && other.room == block.room; };
            // Looking only east and south joins each pair of neighbours once; blocks of one room
            // already share its floor.
            if (x + 1 < width && block.links[kSideEast] != kLinkClosed && !sameRoom(GetBlock(x + 1, y))) {
                const int sx = cx[x] + cw[x];
                const RoguePoint e = block.doors[kSideEast];
                const RoguePoint w = GetBlock(x + 1, y).doors[kSideWest];
                // Both doors run straight to the lane, which joins them: e = (5, 3), w = (10, 6)
                // and sx = 7 fill x 5 to 7 at y 3, x 7 to 10 at y 6, then y 3 to 6 at x 7.
                FillTiles(e.x, e.y, sx, e.y, passage);
                FillTiles(w.x, w.y, sx, w.y, {index + 1, kTilePassage, -1, 0, nullptr, nullptr});
                FillTiles(sx, e.y, sx, w.y, passage);
            }
            if (y + 1 < height && block.links[kSideSouth] != kLinkClosed && !sameRoom(GetBlock(x, y + 1))) {
                const int sy = ry[y] + rh[y];
                const RoguePoint d = block.doors[kSideSouth];
                const RoguePoint n = GetBlock(x, y + 1).doors[kSideNorth];
                FillTiles(d.x, d.y, d.x, sy, passage);
                FillTiles(n.x, n.y, n.x, sy, {index + width, kTilePassage, -1, 0, nullptr, nullptr});
                FillTiles(d.x, sy, n.x, sy, passage);
            }
        }
    }
    return true;
}
