/*
 * Looks up a direction's step by index: -1 becomes 7, giving {-1, -1}.
 */
#include "gamedata/DirOffset.h"

namespace {

const GridSquare kDirOffsets[8] = {
    {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
};

} // namespace

GridSquare GetDirOffset(int32_t direction) { return kDirOffsets[((direction % 8) + 8) % 8]; }
