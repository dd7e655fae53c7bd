// The floor map's save blob (little-endian int32 throughout; tiles are
// stored without their occupants) and the single-room map of a puzzle stage.
#include <algorithm>
#include <climits>
#include <cstring>

#include "core/SaveData.h"
#include "dungeon/floor/RogueMap.h"
#include "engine/system/Log.h"
#include "script/RecordBytes.h"

namespace {

// Turns a map's two grids into a flat run of numbers and back, with loading in two steps so that a
// bad blob leaves the running floor as it was. SaveRogueMap writes the fields in one fixed
// sequence and ReadGrids reads them in the same one, so a change to either must be made in both
// and in the byte sizes below. LoadRogueMap parses into a separate object, checks its size and
// then its contents, and keeps it in m_pending until CommitLoad moves it in or DiscardLoad drops
// it. BuildSingleRoom goes without a blob and fills the grids directly.
constexpr int32_t kBlobVersion = 1;
// Kind, room and mark, four links, then four doors of two coordinates: 3 + 4 + 8 = 15 numbers.
constexpr size_t kBlockBytes = 15 * 4;
constexpr size_t kRectBytes = 4 * 4;
// Block, kind, room, seen, and two zeros in the places of the unit and object pointers.
constexpr size_t kTileBytes = 6 * 4;

void AppendRect(std::vector<BYTE>* out, const RogueRect& r)
{
    for (int32_t v : {r.x, r.y, r.w, r.h})
        AppendInt32(out, v);
}

void AppendRects(std::vector<BYTE>* out, const std::vector<RogueRect>& rects)
{
    AppendInt32(out, static_cast<int32_t>(rects.size()));
    for (const RogueRect& r : rects)
        AppendRect(out, r);
}

bool ReadRect(RecordReader& in, RogueRect* r)
{
    return in.ReadInt32(&r->x) && in.ReadInt32(&r->y) && in.ReadInt32(&r->w) && in.ReadInt32(&r->h);
}

bool RectInside(const RogueRect& r, int32_t width, int32_t height)
{
    // Subtracting avoids overflow: x is known to be at least 0 here, while x + w from a damaged
    // blob could pass INT32_MAX. In a grid 5 wide, x = 3 allows w = 2 but not 3.
    return r.x >= 0 && r.y >= 0 && r.w >= 1 && r.h >= 1 && r.w <= width - r.x && r.h <= height - r.y;
}

// On a failed read the list may stay partly filled; LoadRogueMap then drops the whole parsed
// object.
bool ReadRects(RecordReader& in, std::vector<RogueRect>* rects)
{
    size_t count = 0;
    if (!in.ReadCount(kRectBytes, &count))
        return false;
    rects->resize(count);
    for (RogueRect& r : *rects)
        if (!ReadRect(in, &r))
            return false;
    return true;
}

// A grid size whose product is the stored count; both sides at least 1.
bool GridMatches(int32_t width, int32_t height, size_t count)
{
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and match an empty
    // list.
    return width >= 1 && height >= 1 && static_cast<int64_t>(width) * height == static_cast<int64_t>(count);
}

// False, with a log line naming the caller, for a floor past the largest.
bool FloorFits(const char* caller, int32_t tileWidth, int32_t tileHeight)
{
    if (FloorSizeFits(tileWidth, tileHeight))
        return true;
    LogPrintf("%s: a floor of %d x %d tiles is refused; a floor is at most %d x %d tiles", caller, tileWidth,
              tileHeight, kMaxFloorSide, kMaxFloorSide);
    return false;
}

bool DoorInside(const RoguePoint& door, const RogueMapGrids& g)
{
    // Both coordinates at -1 mean no door on that side; a single -1 is refused.
    return (door.x == -1 && door.y == -1) || (door.x >= 0 && door.y >= 0 && door.x < g.tileWidth && door.y < g.tileHeight);
}

// Why the blob cannot be taken, or null when it is sound.
const char* CheckGrids(const RogueMapGrids& g)
{
    const int32_t rooms = static_cast<int32_t>(g.blockRooms.size());
    // With equal lengths, the loop below can walk both lists by one index.
    if (g.tileRooms.size() != g.blockRooms.size())
        return "tile rooms differ from block rooms";
    for (size_t i = 0; i < g.blockRooms.size(); ++i)
        if (!RectInside(g.blockRooms[i], g.width, g.height) || !RectInside(g.tileRooms[i], g.tileWidth, g.tileHeight))
            return "room outside the grid";
    for (const RogueBlock& block : g.blocks) {
        if (block.kind < kBlockSolid || block.kind > kBlockRoom)
            return "block kind";
        // The rule depends on the kind: with 3 rooms, a room block must name 1 to 3, any other
        // block exactly -1.
        if (block.kind == kBlockRoom ? block.room < 1 || block.room > rooms : block.room != -1)
            return "block room";
        for (int side = 0; side < 4; ++side)
            if (block.links[side] < kLinkUndecided || block.links[side] > kLinkForced || !DoorInside(block.doors[side], g))
                return "block link";
    }
    for (const RogueTile& tile : g.tiles) {
        // The room range is wider than for blocks, since passage tiles carry -1 and untouched wall
        // carries 0.
        if (tile.kind < kTileWall || tile.kind > kTileRoom || tile.block < -1 ||
            tile.block >= static_cast<int32_t>(g.blocks.size()) || tile.room < -1 || tile.room > rooms ||
            (tile.seen != 0 && tile.seen != 1))
            return "tile";
    }
    return nullptr;
}

bool ReadGrids(RecordReader& in, RogueMapGrids* g)
{
    int32_t version = 0;
    size_t count = 0;
    if (!in.ReadInt32(&version) || !in.ReadInt32(&g->width) || !in.ReadInt32(&g->height) ||
        !in.ReadCount(kBlockBytes, &count) || !GridMatches(g->width, g->height, count))
        return false;
    g->blocks.resize(count);
    for (RogueBlock& b : g->blocks) {
        // After the first failure ok stays false and the short circuit skips the block's remaining
        // reads.
        bool ok = in.ReadInt32(&b.kind) && in.ReadInt32(&b.room) && in.ReadInt32(&b.mark);
        for (int32_t& link : b.links)
            ok = ok && in.ReadInt32(&link);
        for (RoguePoint& door : b.doors)
            ok = ok && in.ReadInt32(&door.x) && in.ReadInt32(&door.y);
        if (!ok)
            return false;
    }
    if (!ReadRects(in, &g->blockRooms) || !in.ReadInt32(&g->tileWidth) || !in.ReadInt32(&g->tileHeight) ||
        !in.ReadCount(kTileBytes, &count) || !GridMatches(g->tileWidth, g->tileHeight, count))
        return false;
    g->tiles.resize(count);
    for (RogueTile& t : g->tiles) {
        // Read to step over the two occupant places, then dropped. The tile keeps its null
        // pointers, so units and objects have to be put on a loaded floor separately.
        int32_t unit = 0, object = 0;
        if (!in.ReadInt32(&t.block) || !in.ReadInt32(&t.kind) || !in.ReadInt32(&t.room) || !in.ReadInt32(&t.seen) ||
            !in.ReadInt32(&unit) || !in.ReadInt32(&object))
            return false;
    }
    return ReadRects(in, &g->tileRooms);
}

} // namespace

bool RogueMap::SaveRogueMap(SaveData* save) const
{
    std::vector<BYTE> out;
    // A size hint only. The nine single numbers take 36 bytes, and rectangles count twice for the
    // two room lists: one block, one room and 2 x 2 tiles write 36 + 60 + 96 + 32 = 224 bytes.
    out.reserve(40 + blocks.size() * kBlockBytes + tiles.size() * kTileBytes + 2 * blockRooms.size() * kRectBytes);
    AppendInt32(&out, kBlobVersion);
    AppendInt32(&out, width);
    AppendInt32(&out, height);
    AppendInt32(&out, static_cast<int32_t>(blocks.size()));
    for (const RogueBlock& b : blocks) {
        for (int32_t v : {b.kind, b.room, b.mark})
            AppendInt32(&out, v);
        for (int32_t link : b.links)
            AppendInt32(&out, link);
        for (const RoguePoint& door : b.doors) {
            AppendInt32(&out, door.x);
            AppendInt32(&out, door.y);
        }
    }
    AppendRects(&out, blockRooms);
    AppendInt32(&out, tileWidth);
    AppendInt32(&out, tileHeight);
    AppendInt32(&out, static_cast<int32_t>(tiles.size()));
    for (const RogueTile& t : tiles)
        for (int32_t v : {t.block, t.kind, t.room, t.seen, 0, 0})
            AppendInt32(&out, v);
    AppendRects(&out, tileRooms);
    AppendSaveData(save, out.data(), out.size());
    return true;
}

const BYTE* RogueMap::LoadRogueMap(const BYTE* at, const BYTE* end)
{
    // An earlier pending map goes first, so CommitLoad after a failed load does nothing instead of
    // installing the older one.
    m_pending.reset();
    if (at == nullptr || end == nullptr || end < at) {
        LogPrintf("LoadRogueMap: no data");
        return nullptr;
    }
    RecordReader in(at, static_cast<size_t>(end - at));
    auto parsed = std::make_unique<RogueMapGrids>();
    if (!ReadGrids(in, parsed.get())) {
        LogPrintf("LoadRogueMap: damaged at byte %zu of %zu", in.Position(), static_cast<size_t>(end - at));
        return nullptr;
    }
    // Tested before CheckGrids, so an oversized floor is logged as such and its tiles are not
    // walked.
    if (!FloorFits("LoadRogueMap", parsed->tileWidth, parsed->tileHeight))
        return nullptr;
    if (const char* fault = CheckGrids(*parsed)) {
        LogPrintf("LoadRogueMap: bad %s", fault);
        return nullptr;
    }
    m_pending = std::move(parsed);
    return at + in.Position();
}

void RogueMap::CommitLoad()
{
    if (m_pending == nullptr)
        return;
    // The cast limits the move to the grids. The minimap textures stay those of the former floor
    // until BuildMinimap runs again.
    static_cast<RogueMapGrids&>(*this) = std::move(*m_pending);
    m_pending.reset();
}

void RogueMap::DiscardLoad() { m_pending.reset(); }

bool RogueMap::BuildSingleRoom(int tileColumns, int tileRows, const std::vector<RogueTile>& grid)
{
    if (!FloorFits("BuildSingleRoom", tileColumns, tileRows))
        return false;
    width = height = 1;
    // The links stay undecided and the doors at -1, as the only block has no neighbour.
    RogueBlock room;
    room.kind = kBlockRoom;
    room.room = 1;
    blocks = {room};
    blockRooms = {{0, 0, 1, 1}};
    tileWidth = tileColumns;
    tileHeight = tileRows;
    tiles = grid;
    // Makes the list agree with the size that TileAt indexes by: a longer grid is cut, a shorter
    // one filled up with wall, so 3 x 2 with four tiles gains two. A negative side counts as 0
    // here, as it would turn into a huge size_t.
    tiles.resize(static_cast<size_t>(std::max(tileColumns, 0)) * static_cast<size_t>(std::max(tileRows, 0)));
    tileRooms = {{0, 0, tileColumns, tileRows}};
    return true;
}
