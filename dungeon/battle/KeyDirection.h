// The facing a direction vector of the player's keys asks for.
#pragma once

#include <cstdint>

// The facing 0-7 of a world vector (east, north), clockwise from north.
int32_t DirOfWorldVector(float east, float north);
// The facing of a key vector (east, north) as the player sees it: the
// camera looks north at yaw 0, and its yaw turns the keys' north.
int32_t DirOfKeyVector(float east, float north);
