/*
 * Turns a ground vector into one of eight facings, clockwise from north, after rotating key input
 * by the camera's yaw.
 */
#include "dungeon/battle/KeyDirection.h"

#include <cmath>
#include <numbers>

#include "render/FieldEnv.h"

int32_t DirOfWorldVector(float east, float north)
{
    const double degrees = std::atan2(east, north) * 180.0 / std::numbers::pi;
    const double wrapped = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    // Half a sector is added to round to the nearest facing: 350 degrees gives 372.5 / 45, cut to
    // 8, and % 8 makes it 0.
    return static_cast<int32_t>((wrapped + 22.5) / 45.0) % 8;
}

int32_t DirOfKeyVector(float east, float north)
{
    const float yaw = g_FieldEnv.cameraYaw;
    const float c = std::cos(yaw), s = std::sin(yaw);
    return DirOfWorldVector(east * c + north * s, north * c - east * s);
}
