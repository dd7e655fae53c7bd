/*
 * Finds a newly pressed digit by comparing this frame's key states with the previous frame's.
 */
#include "dungeon/input/ShortcutKey.h"

#include "engine/input/DIApplication.h"
#include "platform/dinput/DInput.h"

namespace {

constexpr BYTE kHeld = 0x80;

} // namespace

int GetShortcutKey()
{
    const DIApplication* input = g_DIApplication;
    if (input == nullptr)
        return -1;
    // DIK_1 .. DIK_9 run in order; DIK_0 follows DIK_9.
    for (int digit = 0; digit <= 9; ++digit) {
        const BYTE key = digit == 0 ? DIK_0 : static_cast<BYTE>(DIK_1 + digit - 1);
        // Down now and up before: a key held over several frames counts once.
        if ((input->keys[key] & kHeld) != 0 && (input->previousKeys[key] & kHeld) == 0)
            return digit;
    }
    return -1;
}
