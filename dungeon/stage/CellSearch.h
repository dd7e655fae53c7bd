// Searches on the floor grid shared by the stage, the actions and the
// script functions.
#pragma once

#include <cstdint>
#include <vector>

class CBattleUnit;

enum CellSearchMode : int32_t {
    kCellForCreature = 0, // the cell's creature slot must be empty
    kCellForObject = 1,   // the cell's object slot must be empty
};

// The first free cell of the rings firstRing..lastRing (0-3) around (x, y),
// from a random point of the rings when randomStart is set. In creature mode
// the search fails as soon as it meets `unit` itself.
bool FindFreeCell(int32_t* outX, int32_t* outY, int32_t x, int32_t y, CellSearchMode mode, const CBattleUnit* unit,
                  int32_t firstRing, int32_t lastRing, bool randomStart);
// Walks from (x, y) in a direction up to range cells; true when a creature
// stops the walk (enemies do not with passEnemies). outDistance: cells walked.
bool FindThrowTarget(int32_t* outDistance, int32_t x, int32_t y, int32_t direction, int32_t range,
                     bool passEnemies);
// out becomes a random order of 0 .. n - 1.
void RandomPermutation(std::vector<int32_t>& out, int32_t n);
