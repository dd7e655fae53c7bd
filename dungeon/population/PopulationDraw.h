// One draw of the floor population: a 31-bit number of g_Random taken
// modulo n (n above 0).
#pragma once

#include <cstdint>

#include "engine/system/Random.h"

inline int32_t DrawModulo(int32_t n) { return g_Random.NextInt() % n; }
