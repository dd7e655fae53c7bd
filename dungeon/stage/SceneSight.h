// How far the player sees on the floor: shared by the scene's draw and its
// visibility refresh.
#pragma once

#include <cstdint>

class CBtScene;
class CBattleUnit;

constexpr int32_t kWholeFloorSight = 1000;

// 1 for a lone race-10 player, else 2.
int32_t BaseSightRange();
// The whole floor when it is revealed, 4 while the camera target stands in
// a room, else the base range.
int32_t SightRange(const CBtScene& scene);
// A trap whose definition shows it once it is in sight.
bool IsTrapVisibleByDefinition(const CBattleUnit& trap);
