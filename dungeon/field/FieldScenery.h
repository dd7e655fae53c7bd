// Which scenery piece stands on each cell of a floor: walls by their open
// neighbours, corridors by their open sides, room floors, and the ring of
// rock around the map.
#pragma once

#include <string>

class RogueMap;

enum class SceneryStyle {
    kPlain, // walls by the wall table, everything else the floor code 5
    kRoom,  // walls code 14, corridors the crossing piece, rooms code 5
    kPiece, // walls by the wall table, corridors by their open sides, rooms code 5
};

// A cell's piece: a numbered code (1-14) whose variant letter is drawn from
// the variants there are, or a corridor piece with its own letter.
struct SceneryCode {
    bool corridor;
    int number;
    char letter; // corridor pieces only
    bool operator==(const SceneryCode&) const = default;
};

// Outside the map: code 14.
SceneryCode CellSceneryCode(RogueMap& map, int x, int y, SceneryStyle style);

// "a" plus an index among count variants (count >= 1): "a" with probability
// 1/2 + 1/(2 count); one or two draws from g_Random.
char DrawSceneryVariant(int count);

// "NAME_bgNNL" for a corridor piece, "NAME_NNL" for a numbered one.
std::string SceneryPieceName(const char* name, const SceneryCode& code, char letter);
