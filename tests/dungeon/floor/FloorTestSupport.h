// Seeds and small fixtures shared by the floor-map tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dungeon/floor/RogueMap.h"
#include "engine/system/Random.h"

// Puts g_Random in the state a run started with that seed has, and gives the
// old state back at the end of the scope.
class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed) : m_saved(g_Random) { g_Random = CRandom{123456789, 362436069, 521288629, seed}; }
    ~SeededRandom() { g_Random = m_saved; }
    SeededRandom(const SeededRandom&) = delete;
    SeededRandom& operator=(const SeededRandom&) = delete;

private:
    CRandom m_saved;
};

// A tile grid from rows of '#' (wall), '.' (room 1) and '+' (passage).
inline std::vector<RogueTile> TilesFromRows(const std::vector<std::string>& rows)
{
    std::vector<RogueTile> tiles;
    for (const std::string& row : rows)
        for (char c : row) {
            RogueTile tile;
            if (c == '.')
                tile = {0, kTileRoom, 1, 0, nullptr, nullptr};
            else if (c == '+')
                tile = {0, kTilePassage, -1, 0, nullptr, nullptr};
            tiles.push_back(tile);
        }
    return tiles;
}
