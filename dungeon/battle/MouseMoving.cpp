/*
 * Tests the mouse's X and Y values in the global input state.
 */
#include "dungeon/battle/UnitActions.h"
#include "engine/input/DIApplication.h"

bool IsMouseMoving()
{
    return g_DIApplication != nullptr && g_DIApplication->mouseState.lX != 0 && g_DIApplication->mouseState.lY != 0;
}
