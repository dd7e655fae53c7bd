/*
 * Tests a RogueMap on small grids written by hand, without the generator: queries on the block
 * graph, the seen flags, the grid lines, and the saved form. SetBlocks writes a block grid
 * straight into the map, and InitLinks must follow before links, groups or distances are asked
 * for. Loading has two stages: LoadRogueMap checks a blob and returns the end of what it read, or
 * null, and CommitLoad then puts the result into the map. The grid lines are a global list shared
 * by the tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "dungeon/floor/RogueMap.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// A block grid from rows of 's' (solid), 'p' (passage) and digits (rooms,
// whose rectangles the test gives).
void SetBlocks(RogueMap* map, const std::vector<std::string>& rows, const std::vector<RogueRect>& rooms = {})
{
    // The first row sets the width, so there must be at least one row and the others must be as
    // long.
    map->height = static_cast<int32_t>(rows.size());
    map->width = static_cast<int32_t>(rows[0].size());
    map->blocks.clear();
    for (const std::string& row : rows)
        for (char c : row) {
            RogueBlock block;
            // A character other than 's' or 'p' makes a room block; only '1' to '9' also give it a
            // room number, the rest leave it at -1.
            block.kind = c == 's' ? kBlockSolid : c == 'p' ? kBlockPassage : kBlockRoom;
            block.room = c >= '1' && c <= '9' ? c - '0' : -1;
            map->blocks.push_back(block);
        }
    // Replaced on each call, also by the empty default, so a map that is used again keeps no rooms
    // of its last grid.
    map->blockRooms = rooms;
}

TEST(RogueMapGraph, QueriesOverSmallGrids)
{
    RogueMap map;
    SetBlocks(&map, {"1"}, {{0, 0, 1, 1}});
    map.InitLinks();
    EXPECT_EQ(map.CountGroups(), 1);
    EXPECT_EQ(map.CountLinks(kLinkClosed), 4) << "one block closes four sides";

    // The solid block splits the row into blocks 0 and 1 and the lone block 3, hence two groups. A
    // dead end has exactly one open side, which block 0 has and block 3 lacks.
    SetBlocks(&map, {"ppsp"});
    map.InitLinks();
    EXPECT_EQ(map.CountGroups(), 2);
    EXPECT_EQ(map.GetDistance(0, 0, 3, 0), INT_MAX) << "across groups";
    EXPECT_TRUE(map.IsDeadEnd(0)) << "three sides closed";
    EXPECT_FALSE(map.IsDeadEnd(3)) << "four sides closed";
    EXPECT_FALSE(map.IsDeadEnd(2)) << "solid is never a dead end";
    EXPECT_FALSE(map.IsDeadEndAt(-1, 0));

    SetBlocks(&map, {"ppp", "p11", "p11"}, {{1, 1, 2, 2}});
    map.InitLinks();
    EXPECT_EQ(map.GetDistance(0, 0, 2, 2), 4);
    // A 2 x 2 room has four inner borders, and each is counted from both of its blocks.
    EXPECT_EQ(map.CountRoomLinks(1, kLinkSameRoom), 8);
    EXPECT_EQ(map.CountRoomLinks(2, kLinkSameRoom), -1);
    EXPECT_FALSE(map.IsRoomDeadEnd(2));
    // The result is an index into the block grid: the room's first block, (1, 1), is 1 + 1 * 3 =
    // 4. When no block has such a link it is -1.
    EXPECT_EQ(map.FindRoomBlockWithLink(1, kLinkUndecided), 4);
    EXPECT_EQ(map.FindRoomBlockWithLink(1, kLinkForced), -1);
}

TEST(RogueMapGraph, ForcedOpeningIsNoExit)
{
    RogueMap map;
    SetBlocks(&map, {"p1"}, {{1, 0, 1, 1}});
    map.InitLinks();
    map.blocks[1].doors[kSideWest] = {3, 4};
    struct Case {
        int32_t link;
        bool exit;
    } cases[] = {{kBlockPassage, true}, {kLinkForced, false}, {kLinkClosed, false}};
    for (const Case& c : cases) {
        // An open link holds the kind of the block behind it, so kBlockPassage here means a way
        // out to a passage.
        map.blocks[1].links[kSideWest] = c.link;
        std::vector<RoguePoint> exits;
        EXPECT_EQ(map.GetRoomExits(1, &exits), c.exit) << c.link;
        if (c.exit) {
            ASSERT_EQ(exits.size(), 1u);
            EXPECT_EQ(exits[0].x, 3);
        }
    }
    map.blocks[1].links[kSideWest] = kLinkForced;
    map.blocks[1].links[kSideNorth] = kBlockPassage;
    // Only the north side is open. Were the forced west link counted as open too, the room would
    // have two ways out and be no dead end.
    EXPECT_TRUE(map.IsRoomDeadEnd(1)) << "a forced link counts as closed for dead ends";
}

TEST(RogueMapFog, RevealMarksEveryTileOfTheSquareWithOrWithoutMask)
{
    RogueMap map;
    map.BuildSingleRoom(5, 4, TilesFromRows({".....", ".....", ".....", "....."}));
    auto seenCount = [&] {
        int n = 0;
        for (const RogueTile& t : map.tiles)
            n += t.seen;
        return n;
    };
    // The square is cut off at the map's edge, so radius 1 in a corner sees 4 tiles, not 9. The
    // extreme rows guard the arithmetic: INT_MIN + INT_MAX is -1, one column left of the map, so
    // nothing is seen, while INT_MAX + 1 would overflow in 32 bits.
    struct Case {
        int x, y, r, seen;
    } cases[] = {{2, 1, 1, 9},  {0, 0, 1, 4},      {4, 3, 1, 4},
                 {2, 2, 0, 1},  {9, 9, 1, 0},      {2, 2, INT_MAX, 20},
                 {INT_MIN, INT_MAX, INT_MAX, 0}, {INT_MAX, 1, 1, 0}};
    for (const Case& c : cases) {
        // Seen flags add up from one reveal to the next, so each case starts from a hidden map.
        map.HideAll();
        map.RevealAround(c.x, c.y, c.r);
        EXPECT_EQ(seenCount(), c.seen) << c.x << "," << c.y << " r " << c.r;
    }
    map.HideAll();
    map.RevealRoom(1);
    EXPECT_EQ(seenCount(), 20) << "every puzzle tile is room 1";
    map.RevealRoom(2);
    EXPECT_EQ(seenCount(), 20);
}

TEST(RogueMapDraw, GridLinesOutlineTheFloorOnce)
{
    RogueMap map;
    map.BuildSingleRoom(3, 2, TilesFromRows({"###", "###"}));
    map.BuildGridLines(5.0f, 0xFFFFFFFF);
    EXPECT_TRUE(g_GridLines.empty());
    EXPECT_EQ(RogueMap::DrawGridLines(), 0) << "no floor draws nothing";

    map.BuildSingleRoom(3, 2, TilesFromRows({"..#", "#.#"}));
    map.BuildGridLines(5.0f, 0xFFFFFFFF);
    // Three tiles: 4 + 3 + 3 edges (shared edges once).
    EXPECT_EQ(g_GridLines.size(), 2u * 10u);
    // The first point is half a tile of 5 from the origin on both axes, so tile (0, 0) has its
    // centre at the origin.
    EXPECT_FLOAT_EQ(g_GridLines[0].x, -2.5f);
    EXPECT_FLOAT_EQ(g_GridLines[0].z, 2.5f);
    // The list is global and outlives the map, so it is emptied for the tests that follow.
    g_GridLines.clear();
}

// A generated-looking map of two blocks with a room and a passage.
void MakeSmallMap(RogueMap* map)
{
    map->BuildSingleRoom(4, 3, TilesFromRows({"..++", "..#+", "####"}));
    SetBlocks(map, {"1p"}, {{0, 0, 1, 1}});
    map->InitLinks();
    // Written after SetBlocks, which makes new blocks and would lose the door.
    map->blocks[1].doors[kSideWest] = {3, 0};
    map->tileRooms = {{0, 0, 2, 2}};
    map->tiles[5].seen = 1;
}

std::vector<BYTE> Save(const RogueMap& map)
{
    SaveData save;
    EXPECT_TRUE(map.SaveRogueMap(&save));
    return save.data;
}

TEST(RogueMapBlob, RoundTripGivesTheSameMap)
{
    RogueMap map;
    MakeSmallMap(&map);
    const std::vector<BYTE> blob = Save(map);
    // Counts of 4 bytes stand before the lists: 2 blocks of 60 bytes, a 16-byte room, 12 tiles of
    // 24 bytes and another 16-byte room, 476 bytes in all. The offsets in the next test follow
    // this layout.
    EXPECT_EQ(blob.size(), 4u * 3 + 4 + 2 * 60 + 4 + 16 + 8 + 4 + 12 * 24 + 4 + 16);
    RogueMap loaded;
    EXPECT_EQ(loaded.LoadRogueMap(blob.data(), blob.data() + blob.size()), blob.data() + blob.size());
    EXPECT_TRUE(loaded.tiles.empty()) << "nothing changes before the commit";
    loaded.CommitLoad();
    // Compared as RogueMapGrids, the part of the map that the blob carries.
    EXPECT_EQ(static_cast<const RogueMapGrids&>(loaded), static_cast<const RogueMapGrids&>(map));
}

TEST(RogueMapBlob, DamagedBlobsAreRefusedAndTheMapKept)
{
    RogueMap source;
    MakeSmallMap(&source);
    const std::vector<BYTE> good = Save(source);
    // Takes the blob by value, so the good one stays whole and calls can be nested. The number is
    // written low byte first.
    auto put = [](std::vector<BYTE> blob, size_t offset, int32_t value) {
        for (int i = 0; i < 4; ++i)
            blob[offset + i] = static_cast<BYTE>(static_cast<uint32_t>(value) >> (8 * i));
        return blob;
    };
    const size_t roomsAt = 16 + 2 * 60;          // block room count
    const size_t tileGridAt = roomsAt + 4 + 16;  // TW
    const size_t firstTile = tileGridAt + 12;
    struct Case {
        const char* name;
        std::vector<BYTE> blob;
    };
    // Each case breaks one rule and leaves the rest plausible. The sizes -1 and -2, for instance,
    // still multiply to the stored block count of 2, so only a check of the sign refuses them.
    std::vector<Case> cases = {
        {"block count is not W x H", put(good, 12, 3)},
        {"width", put(good, 4, 3)},
        {"negative size", put(put(good, 4, -1), 8, -2)},
        {"room outside the grid", put(good, roomsAt + 4, 2)},
        {"room rectangle empty", put(good, roomsAt + 4 + 8, 0)},
        {"tile count", put(good, tileGridAt + 8, 13)},
        {"tile kind", put(good, firstTile + 4, 7)},
        {"tile block", put(good, firstTile, 2)},
        {"block kind", put(good, 16, 0)},
        {"block room", put(good, 16 + 4, 2)},
        {"link", put(good, 16 + 12, 6)},
        {"door", put(good, 60 + 16 + 28, 99)},
        {"tile room outside", put(good, good.size() - 8, 5)},
        {"huge count", put(good, 12, INT_MAX)},
    };
    // Cuts at every 4-byte boundary, from the empty blob to one that lacks only its last number.
    for (size_t cut = 0; cut < good.size(); cut += 4)
        cases.push_back({"truncated", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(cut))});

    for (const Case& c : cases) {
        RogueMap map;
        MakeSmallMap(&map);
        EXPECT_EQ(map.LoadRogueMap(c.blob.data(), c.blob.data() + c.blob.size()), nullptr) << c.name;
        // A commit after a refused load must leave the old map as it was, with nothing half read.
        map.CommitLoad();
        EXPECT_EQ(static_cast<const RogueMapGrids&>(map), static_cast<const RogueMapGrids&>(source)) << c.name;
    }
}

// A saved floor past 257 tiles a side is refused, with the reason logged;
// one of that side is taken. (A floor is a scenery piece a tile: a larger
// one would take minutes to build.)
TEST(RogueMapBlob, AFloorPastTheLargestIsRefused)
{
    const struct {
        int32_t width, height;
        bool taken;
    } cases[] = {{kMaxFloorSide + 1, 1, false}, {1, 1000, false}, {kMaxFloorSide, 2, true}};
    for (const auto& c : cases) {
        RogueMap source;
        ASSERT_TRUE(source.BuildSingleRoom(1, 1, TilesFromRows({"."})));
        // The size is set by hand because BuildSingleRoom refuses such a floor itself, as the end
        // of the loop checks.
        source.tileWidth = c.width;
        source.tileHeight = c.height;
        source.tiles.assign(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), source.tiles[0]);
        source.tileRooms = {{0, 0, c.width, c.height}};
        const std::vector<BYTE> blob = Save(source);
        const LogCapture log;
        RogueMap map;
        EXPECT_EQ(map.LoadRogueMap(blob.data(), blob.data() + blob.size()) != nullptr, c.taken) << c.width << " x " << c.height;
        // Checked before the BuildSingleRoom call below, so the captured text can only come from
        // the load.
        EXPECT_EQ(log.Contains("a floor is at most 257 x 257 tiles"), !c.taken) << log.Text();
        RogueMap room;
        EXPECT_EQ(room.BuildSingleRoom(c.width, c.height, source.tiles), c.taken) << c.width << " x " << c.height;
    }
}

} // namespace
