/*
 * Picks the scenery piece for a cell from the kinds of the tiles around it, then turns the choice
 * into a mesh name. The style decides whether walls and corridors look at their neighbours or take
 * a fixed code. Numbered codes leave the variant letter to a random draw, while corridor pieces
 * carry the letter that fits their shape. The map is only queried, but drawing a variant advances
 * the shared random generator.
 */
#include "dungeon/field/FieldScenery.h"

#include <cstdio>

#include "dungeon/floor/RogueMap.h"
#include "engine/system/Random.h"

namespace {

constexpr int kFloorCode = 5;
constexpr int kRockCode = 14;
constexpr SceneryCode kCrossing{true, 5, 'a'};

// The eight neighbours of a cell, each open or closed.
struct Neighbours {
    bool up, down, left, right;
    bool upLeft, upRight, downLeft, downRight;
};

// Kind 0 stands for a cell without a tile, so callers can ask about neighbours beyond the map's
// edge without a check of their own.
int TileKind(RogueMap& map, int x, int y)
{
    const RogueTile* tile = map.TileAt(x, y);
    return tile != nullptr ? tile->kind : 0;
}

// Open: inside the map and no wall; a corridor counts as closed when asked.
Neighbours OpenNeighbours(RogueMap& map, int x, int y, bool corridorsClosed)
{
    const auto open = [&](int dx, int dy) {
        const int kind = TileKind(map, x + dx, y + dy);
        return kind != 0 && kind != kTileWall && !(corridorsClosed && kind == kTilePassage);
    };
    return {open(0, -1), open(0, 1),  open(-1, 0), open(1, 0),
            open(-1, -1), open(1, -1), open(-1, 1), open(1, 1)};
}

// The first match wins, so the order is part of the table. A wall open to the left and at its
// lower right corner, but closed to the right and below, gets 1 and not 6.
int WallCode(const Neighbours& n)
{
    if (!n.right && !n.down && n.downRight)
        return 1;
    if (!n.left && !n.down && n.downLeft)
        return 3;
    if (!n.up && !n.right && n.upRight)
        return 7;
    if (!n.up && !n.left && n.upLeft && n.right)
        return 9;
    // Pairs of open sides must be tested before single ones; otherwise a wall open to the right
    // and below would end up as 2.
    if (n.right && n.down)
        return 10;
    if (n.left && n.down)
        return 11;
    if (n.up && n.right)
        return 12;
    if (n.up && n.left)
        return 13;
    if (n.down)
        return 2;
    if (n.right)
        return 4;
    if (n.left)
        return 6;
    if (n.up)
        return 8;
    return kRockCode;
}

SceneryCode CorridorCode(RogueMap& map, int x, int y)
{
    const Neighbours n = OpenNeighbours(map, x, y, false);
    const int sides = n.up + n.down + n.left + n.right;
    const auto piece = [](int number, char letter) { return SceneryCode{true, number, letter}; };
    // The left end is asked first, so a corridor cell with rooms on both sides takes 'b'.
    if (sides == 2 && n.left && n.right) {
        if (TileKind(map, x - 1, y) == kTileRoom)
            return piece(1, 'b');
        return piece(1, TileKind(map, x + 1, y) == kTileRoom ? 'c' : 'a');
    }
    if (sides == 2 && n.up && n.down) {
        if (TileKind(map, x, y - 1) == kTileRoom)
            return piece(2, 'b');
        return piece(2, TileKind(map, x, y + 1) == kTileRoom ? 'c' : 'a');
    }
    if (sides == 2)
        return piece(3, n.right && n.down ? 'a' : n.left && n.down ? 'b' : n.up && n.right ? 'c' : 'd');
    // With three open sides the letter names the closed one: right 'a', left 'b', up 'c', down
    // 'd'.
    if (sides == 3)
        return piece(4, !n.right ? 'a' : !n.left ? 'b' : !n.up ? 'c' : 'd');
    // All four sides open, but also one or none, end in the crossing piece.
    return kCrossing;
}

SceneryCode Numbered(int number) { return {false, number, 0}; }

} // namespace

SceneryCode CellSceneryCode(RogueMap& map, int x, int y, SceneryStyle style)
{
    const int kind = TileKind(map, x, y);
    if (kind == 0)
        return Numbered(kRockCode);
    switch (style) {
    case SceneryStyle::kRoom:
        if (kind == kTileWall)
            return Numbered(kRockCode);
        return kind == kTilePassage ? kCrossing : Numbered(kFloorCode);
    case SceneryStyle::kPlain:
        return Numbered(kind == kTileWall ? WallCode(OpenNeighbours(map, x, y, false)) : kFloorCode);
    case SceneryStyle::kPiece:
        // Corridors count as closed here, so a wall that borders nothing but corridors becomes
        // rock, where the plain style would give it an edge.
        if (kind == kTileWall)
            return Numbered(WallCode(OpenNeighbours(map, x, y, true)));
        return kind == kTilePassage ? CorridorCode(map, x, y) : Numbered(kFloorCode);
    }
    return Numbered(kRockCode);
}

char DrawSceneryVariant(int count)
{
    // With count 3, 'a' comes up 1/2 + 1/6 = 2/3 of the time, 'b' and 'c' 1/6 each.
    if ((g_Random.Next() >> 1) % 2 != 0)
        return 'a';
    return static_cast<char>('a' + (g_Random.Next() >> 1) % static_cast<uint32_t>(count));
}

// The letter is taken from the argument, not from the code, so a corridor piece needs its own
// letter passed in. Number 5 with 'a' gives "_bg05a" for a corridor and "_05a" otherwise.
std::string SceneryPieceName(const char* name, const SceneryCode& code, char letter)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, code.corridor ? "_bg%02d%c" : "_%02d%c", code.number, letter);
    return std::string(name) + suffix;
}
