// The grid step of a facing direction: 0 north, then clockwise to 7
// north-west; y grows southward.
#pragma once

#include <cstdint>

#include "gamedata/SkillRecords.h"

// Any direction is taken modulo 8 (a negative one counts back from north).
GridSquare GetDirOffset(int32_t direction);
