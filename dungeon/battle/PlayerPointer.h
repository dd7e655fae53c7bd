// The mouse over the floor during the player's turn: the creature under
// the cursor and the floor point it points at.
#pragma once

#include <cstdint>

class CBattleUnit;

// Cursor kinds of the floor.
constexpr int kCursorPointer = 1;
constexpr int kCursorOverPlayer = 2;
constexpr int kCursorOverCreature = 3;

// The creature the cursor rests on that the player may choose (itself, or
// one in reach with a clear line); null when none, without a device, or
// while the player wears the costume that forbids choosing.
CBattleUnit* PickHoveredUnit(const CBattleUnit& player);
// The floor point under the cursor as a vector from the player, east and
// north in world units; false without a device or when the ray misses.
bool CursorFloorVector(const CBattleUnit& player, float* east, float* north);
// The cursor lies in the main window's client area.
bool IsCursorInWindow();
