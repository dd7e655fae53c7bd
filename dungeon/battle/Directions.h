// The grid step of a facing 0-7, clockwise from north (y grows southwards).
#pragma once

#include <cstdint>

struct GridStep {
    int32_t dx, dy;
};

inline GridStep DirStep(int32_t direction)
{
    static constexpr GridStep kSteps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    return kSteps[((direction % 8) + 8) % 8];
}

inline bool IsDiagonal(int32_t direction) { return (((direction % 8) + 8) % 8) % 2 == 1; }
