// The grid step of a facing direction: 0 north, then clockwise to 7
// north-west; y grows southward.
#pragma once

#include <cstdint>

#include "gamedata/SkillRecords.h"

// Any direction is taken modulo 8 (a negative one counts back from north).
inline GridSquare GetDirOffset(int32_t direction)
{
    constexpr GridSquare kDirOffsets[8] = {
        {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
    };
    return kDirOffsets[((direction % 8) + 8) % 8];
}
