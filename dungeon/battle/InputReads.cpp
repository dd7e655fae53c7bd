/*
 * Answers whether keys, mouse buttons and pad buttons are down or have just gone down, by
 * comparing the input object's current state with its previous one. Each read checks for the
 * object first, and the button reads reject numbers outside their table.
 */
#include "dungeon/battle/InputReads.h"

#include <initializer_list>

#include "engine/input/DIApplication.h"

namespace {

// DirectInput marks a key or button that is down with the high bit of its byte.
constexpr uint8_t kHeld = 0x80;

bool Held(uint8_t state) { return (state & kHeld) != 0; }

bool Newly(uint8_t now, uint8_t before) { return Held(now) && !Held(before); }

// Each button takes one byte, so the size of the array is the number of buttons.
constexpr int kMouseButtons = sizeof(DIMOUSESTATE2::rgbButtons);
constexpr int kPadButtons = sizeof(DIJOYSTATE2::rgbButtons);

} // namespace

bool KeyHeld(uint8_t key) { return g_DIApplication != nullptr && Held(g_DIApplication->keys[key]); }

bool KeyPressed(uint8_t key)
{
    return g_DIApplication != nullptr && Newly(g_DIApplication->keys[key], g_DIApplication->previousKeys[key]);
}

bool MouseHeld(int button)
{
    return g_DIApplication != nullptr && button >= 0 && button < kMouseButtons &&
           Held(g_DIApplication->mouseState.rgbButtons[button]);
}

bool MousePressed(int button)
{
    return g_DIApplication != nullptr && button >= 0 && button < kMouseButtons &&
           Newly(g_DIApplication->mouseState.rgbButtons[button], g_DIApplication->previousMouseState.rgbButtons[button]);
}

// Pad numbers start at 1: button 1 reads index 0, and 0 is rejected.
bool PadHeld(int button)
{
    return g_DIApplication != nullptr && button >= 1 && button <= kPadButtons &&
           Held(g_DIApplication->padState.rgbButtons[button - 1]);
}

bool PadPressed(int button)
{
    return g_DIApplication != nullptr && button >= 1 && button <= kPadButtons &&
           Newly(g_DIApplication->padState.rgbButtons[button - 1], g_DIApplication->previousPadState.rgbButtons[button - 1]);
}

bool AnyKeyHeld(std::initializer_list<uint8_t> keys)
{
    for (uint8_t key : keys)
        if (KeyHeld(key))
            return true;
    return false;
}

// Each key is compared with its own earlier state, so one that stays held does not hide a new
// press of another.
bool AnyKeyPressed(std::initializer_list<uint8_t> keys)
{
    for (uint8_t key : keys)
        if (KeyPressed(key))
            return true;
    return false;
}
