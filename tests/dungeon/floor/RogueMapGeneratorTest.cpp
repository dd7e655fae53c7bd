/*
 * Generates floors from fixed seeds and checks the rules that they must keep. ChooseRogueMapParam
 * turns a stage and level into parameters, CreateRogueMap builds the floor from them, and
 * FloorFault names the first broken rule, with a flood fill as its last step. Both calls use the
 * shared g_Random, so a test that needs a repeatable floor puts a SeededRandom in scope before
 * either of them. Other tests compare the generator's state before and after a call to pin how
 * many numbers it draws, and one pins a whole floor by a hash of its text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/floor/FloorTestSupport.h"

namespace {

// Every floor tile reached from the first one through floor neighbours.
bool AllFloorConnected(const RogueMap& map)
{
    // Breadth-first flood from the first floor tile in row order. The floor is connected when the
    // flood takes as many tiles out of the queue as the scan counted.
    std::vector<char> reached(map.tiles.size(), 0);
    std::deque<int> pending;
    int floors = 0;
    // The wall test short-circuits, so floors goes up for floor tiles only, and the body runs just
    // for the first of them.
    for (size_t i = 0; i < map.tiles.size(); ++i)
        if (map.tiles[i].kind != kTileWall && floors++ == 0) {
            reached[i] = 1;
            pending.push_back(static_cast<int>(i));
        }
    int count = 0;
    while (!pending.empty()) {
        const int i = pending.front();
        pending.pop_front();
        ++count;
        const int x = i % map.tileWidth, y = i / map.tileWidth;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& s : steps) {
            const int nx = x + s[0], ny = y + s[1];
            // IsFloor comes first because it keeps coordinates outside the grid from becoming an
            // index: at width 10, (-1, 1) would give 9, the last tile of the row above.
            if (!map.IsFloor(nx, ny) || reached[static_cast<size_t>(nx + ny * map.tileWidth)])
                continue;
            // Marked when queued, not when taken out; otherwise a tile with two queued neighbours
            // could enter twice and push count past floors.
            reached[static_cast<size_t>(nx + ny * map.tileWidth)] = 1;
            pending.push_back(nx + ny * map.tileWidth);
        }
    }
    // A map of walls alone has 0 == 0, so it needs the second condition to fail.
    return count == floors && floors > 0;
}

// The properties every generated floor has; an empty string when it has them.
std::string FloorFault(RogueMap& map, const RogueMapParam& p)
{
    if (map.CountGroups() != 1)
        return "more than one group";
    if (map.CountLinks(kLinkUndecided) != 0)
        return "an undecided link";
    const int rooms = static_cast<int>(map.blockRooms.size());
    if (rooms < p.minRooms || rooms > p.maxRooms)
        return "room count " + std::to_string(rooms);
    // The smallest room size in tiles that the parameters still promise: the wish, raised to 3,
    // but no more than the widest block less 4. Blocks of 8 to 11 tiles with a wish of 6 give
    // min(11 - 4, 6) = 6; a wish of 1 gives 3.
    const int o = std::min(std::max(p.blockMaxWidth, std::max(p.blockMinWidth, 7)) - 4, std::max(p.roomMinTileWidth, 3));
    const int t =
        std::min(std::max(p.blockMaxHeight, std::max(p.blockMinHeight, 7)) - 4, std::max(p.roomMinTileHeight, 3));
    for (int n = 1; n <= rooms; ++n) {
        const RogueRect& b = map.blockRooms[static_cast<size_t>(n - 1)];
        const RogueRect& r = map.tileRooms[static_cast<size_t>(n - 1)];
        if (b.w < p.roomMinWidth || b.w > p.roomMaxWidth || b.h < p.roomMinHeight || b.h > p.roomMaxHeight)
            return "room " + std::to_string(n) + " size in blocks";
        if (r.w < o || r.h < t)
            return "room " + std::to_string(n) + " below its minimum tiles";
        // Inside its blocks: each block column is at least blockMin + 1 tiles
        // wide with a two-tile margin, and at most blockMax + 1.
        const int minStep = std::max(p.blockMinWidth, 7) + 1, maxStep = std::max(p.blockMaxWidth, minStep - 1) + 1;
        // With blocks of 8 to 11 tiles the steps are 9 and 12, so a one-block room in block column
        // 1 must start at tile 11 or later and end by 2 * 12 - 3 = 21.
        if (r.x < b.x * minStep + 2 || r.x + r.w > (b.x + b.w) * maxStep - 3)
            return "room " + std::to_string(n) + " outside its block columns";
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const RogueTile& tile = map.tiles[static_cast<size_t>(x + y * map.tileWidth)];
                if (tile.kind != kTileRoom || tile.room != n)
                    return "corridor inside room " + std::to_string(n);
            }
    }
    for (const RogueBlock& block : map.blocks) {
        // A passage block has one meeting point, so its door entries must all hold the same tile.
        if (block.kind == kBlockPassage)
            for (const RoguePoint& door : block.doors)
                if (door.x != block.doors[0].x || door.y != block.doors[0].y)
                    return "passage node doors differ";
        if (block.kind == kBlockRoom && (block.room < 1 || block.room > rooms))
            return "room block without room";
    }
    // The flood looks at tiles and not at links, so it also catches a corridor that the block
    // graph has but that was not carved through.
    if (!AllFloorConnected(map))
        return "unreachable floor";
    return "";
}

// Runs 16 parameter rows, seven dungeon and nine boss, with 500 seeds each. The asserts stop at
// the first bad floor and print its seed, which is enough to build that floor again.
TEST(RogueMapGenerator, EveryTableRowGivesSoundFloors)
{
    struct Row {
        int stage, level, type, sizeA, sizeB;
    };
    std::vector<Row> rows = {{STAGE_TUTORIAL, 99, STAGETYPE_DUNGEON, 0, 0}, {STAGE_FOREST, 1, STAGETYPE_DUNGEON, 0, 0},
                             {STAGE_FOREST, 7, STAGETYPE_DUNGEON, 0, 0},    {STAGE_FOREST, 12, STAGETYPE_DUNGEON, 0, 0},
                             {STAGE_FOREST, 20, STAGETYPE_DUNGEON, 0, 0},   {STAGE_FOREST, 28, STAGETYPE_DUNGEON, 0, 0},
                             {STAGE_MAZE, 99, STAGETYPE_DUNGEON, 0, 0}};
    for (int size = 1; size <= 9; ++size)
        rows.push_back({STAGE_FOREST, 1, STAGETYPE_BOSS, size, 10 - size});
    for (const Row& row : rows) {
        for (uint32_t seed = 1; seed <= 500; ++seed) {
            SeededRandom random(seed);
            // Chosen inside the seeded scope because some rows draw numbers here; the same seed
            // must cover both this call and the generation.
            const RogueMapParam param = ChooseRogueMapParam(row.stage, row.level, row.type, row.sizeA, row.sizeB);
            RogueMap map;
            ASSERT_TRUE(map.CreateRogueMap(param)) << "level " << row.level << " seed " << seed;
            const std::string fault = FloorFault(map, param);
            ASSERT_EQ(fault, "") << "level " << row.level << " type " << row.type << " size " << row.sizeA << " seed "
                                 << seed;
            // Boss floors are a single room at least sizeA tiles wide, with 3 as the lower limit:
            // size 1 must give 3 or more, size 9 at least 9.
            if (row.type != STAGETYPE_DUNGEON) {
                ASSERT_EQ(map.tileRooms.size(), 1u);
                EXPECT_GE(map.tileRooms[0].w, std::max(row.sizeA, 3));
            }
        }
    }
}

TEST(RogueMapGenerator, TableRowsDrawInTheirOrder)
{
    // A value of -1 marks what is not fixed for that level. Levels 4 and 5, like 30 and 31, lie on
    // the two sides of a change of row, so an off-by-one in the level limits shows up here.
    struct Case {
        int stage, level;
        int columns, rows, rooms, blockMin;
        uint32_t draws;
    } cases[] = {
        {STAGE_TUTORIAL, 50, 2, 2, 2, 8, 0}, {STAGE_FOREST, 4, 3, 3, -1, 8, 1},  {STAGE_FOREST, 5, -1, 0, -1, 9, 2},
        {STAGE_FOREST, 30, 5, 5, -1, 10, 1}, {STAGE_FOREST, 31, 6, 6, -1, 9, 2},
    };
    for (const Case& c : cases) {
        SeededRandom random(11);
        const CRandom before = g_Random;
        const RogueMapParam p = ChooseRogueMapParam(c.stage, c.level, STAGETYPE_DUNGEON, 0, 0);
        // A copy of the old state is stepped by the expected number of draws; it matches g_Random
        // only if the call drew exactly that many.
        CRandom replay = before;
        for (uint32_t i = 0; i < c.draws; ++i)
            replay.Next();
        EXPECT_EQ(g_Random.w, replay.w) << "draws at level " << c.level;
        if (c.columns > 0) {
            EXPECT_EQ(p.blockColumns, c.columns);
            EXPECT_EQ(p.blockRows, c.rows);
        } else {
            EXPECT_EQ(p.blockColumns + p.blockRows, 7) << "4 x 3 or 3 x 4";
        }
        if (c.rooms > 0) {
            EXPECT_EQ(p.minRooms, c.rooms);
        }
        EXPECT_EQ(p.minRooms, p.maxRooms);
        EXPECT_EQ(p.blockMinWidth, c.blockMin);
    }
    // Adding even 1 to this size would wrap to a negative number, so the parameter must keep it
    // unchanged and CreateRogueMap must refuse it.
    const RogueMapParam one = ChooseRogueMapParam(STAGE_FOREST, 1, STAGETYPE_BOSS, INT32_MAX, 3);
    EXPECT_EQ(one.blockMinWidth, INT32_MAX) << "no overflow";
    RogueMap map;
    EXPECT_FALSE(map.CreateRogueMap(one)) << "too wide a block is refused";
}

TEST(RogueMapGenerator, OneBlockGridRedrawsUntilItHoldsTheRoom)
{
    SeededRandom random(3);
    RogueMap map;
    ASSERT_TRUE(map.CreateRogueMap({1, 1, 1, 1, 1, 1, 1, 1, 8, 8, 8, 8, 4, 4}));
    ASSERT_EQ(map.blockRooms.size(), 1u);
    EXPECT_EQ(map.blockRooms[0], (RogueRect{0, 0, 1, 1}));
    // The only block has no neighbour, so each of its four sides is closed.
    EXPECT_EQ(map.CountLinks(kLinkClosed), 4);
    for (int x = 0; x < map.tileWidth; ++x) {
        EXPECT_FALSE(map.IsFloor(x, 0));
        EXPECT_FALSE(map.IsFloor(x, map.tileHeight - 1));
    }
    EXPECT_EQ(FloorFault(map, {1, 1, 1, 1, 1, 1, 1, 1, 8, 8, 8, 8, 4, 4}), "");
}

TEST(RogueMapGenerator, ImpossibleParametersFailAtOnceWithoutDrawing)
{
    struct Case {
        const char* name;
        RogueMapParam p;
    } cases[] = {
        {"more rooms than blocks", {2, 2, 1, 1, 2, 2, 5, 5, 8, 8, 11, 11, 4, 4}},
        {"empty grid", {0, 3, 1, 1, 2, 2, 0, 1, 8, 8, 11, 11, 4, 4}},
        {"room minimum of two blocks", {4, 4, 2, 1, 2, 2, 1, 2, 8, 8, 11, 11, 4, 4}},
        {"room minimum zero", {4, 4, 0, 1, 2, 2, 1, 2, 8, 8, 11, 11, 4, 4}},
        {"maximum below minimum", {4, 4, 1, 1, 0, 2, 1, 2, 8, 8, 11, 11, 4, 4}},
        {"fewest rooms above most", {4, 4, 1, 1, 2, 2, 3, 2, 8, 8, 11, 11, 4, 4}},
        {"huge grid", {INT32_MAX, INT32_MAX, 1, 1, 2, 2, 1, 2, 8, 8, 11, 11, 4, 4}},
        {"blocks too narrow for the room", {3, 3, 1, 1, 2, 2, 3, 5, 8, 8, 11, 11, 6, 4}},
        {"room height beyond any block", {3, 3, 1, 1, 2, 2, 3, 5, 8, 8, 11, 11, 4, INT32_MAX}},
        {"blocks beyond any floor", {3, 3, 1, 1, 2, 2, 3, 5, 8, 8, INT32_MAX, 11, 4, 4}},
    };
    // The state must be untouched after a refusal, so the parameters have to be checked before the
    // first draw. A 2 x 2 grid, for example, has 4 blocks and can never hold 5 rooms, whatever is
    // drawn.
    for (const Case& c : cases) {
        SeededRandom random(5);
        const CRandom before = g_Random;
        RogueMap map;
        EXPECT_FALSE(map.CreateRogueMap(c.p)) << c.name;
        EXPECT_EQ(g_Random.w, before.w) << c.name;
    }
}

// What one floor looks like as text: '#' wall, '.' room, '+' passage.
std::string Picture(const RogueMap& map)
{
    std::string text;
    for (int y = 0; y < map.tileHeight; ++y) {
        for (int x = 0; x < map.tileWidth; ++x) {
            const int kind = map.tiles[static_cast<size_t>(x + y * map.tileWidth)].kind;
            text += kind == kTileWall ? '#' : kind == kTileRoom ? '.' : '+';
        }
        // The line ends put the width into the text, so the same tiles in a grid of another shape
        // give another hash.
        text += '\n';
    }
    return text;
}

uint64_t Fnv1a(const std::string& text)
{
    // 64-bit FNV-1a: xor the byte in, then multiply, with unsigned wrap-around intended. Reading
    // characters as unsigned char keeps the result the same where char is signed.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Guards the order of the draws: any change to it changes this floor.
TEST(RogueMapGenerator, SeedSevenGivesTheStoredFloor)
{
    SeededRandom random(7);
    const RogueMapParam p = ChooseRogueMapParam(STAGE_FOREST, 3, STAGETYPE_DUNGEON, 0, 0);
    RogueMap map;
    ASSERT_TRUE(map.CreateRogueMap(p));
    const std::string picture = Picture(map);
    // A hash cannot show what moved, so a failure prints the whole floor and its size. A
    // deliberate change to the generator needs a new number here.
    EXPECT_EQ(Fnv1a(picture), 14815435848926770569ull) << picture << map.tileWidth << "x" << map.tileHeight;
}

} // namespace
