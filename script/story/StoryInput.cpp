/*
 * Answers questions about keys, pad and mouse from the current and previous device states kept in
 * g_DIApplication. A press is a button held in the current state and not in the previous one,
 * while the "down" questions look at the current state alone. Without g_DIApplication the button
 * questions answer false and the movements 0.
 */
#include "script/story/StoryInput.h"

#include <algorithm>
#include <cstdlib>

#include "engine/input/DIApplication.h"
#include "engine/system/KeyConfig.h"

namespace {

bool Held(uint8_t state) { return (state & 0x80) != 0; }

} // namespace

bool IsKeyPressed(int code)
{
    if (g_DIApplication == nullptr || code < 0 || code > 255)
        return false;
    return Held(g_DIApplication->keys[code]) && !Held(g_DIApplication->previousKeys[code]);
}

bool IsKeyDown(int code)
{
    return g_DIApplication != nullptr && code >= 0 && code <= 255 && Held(g_DIApplication->keys[code]);
}

bool IsPadButtonDown(int button)
{
    return g_DIApplication != nullptr && button >= 0 && button < 128 &&
           Held(g_DIApplication->padState.rgbButtons[button]);
}

bool IsPadButtonPressed(int button)
{
    // IsPadButtonDown has already ruled out a null g_DIApplication and a button out of range, so
    // the second lookup needs no test.
    return IsPadButtonDown(button) && !Held(g_DIApplication->previousPadState.rgbButtons[button]);
}

bool IsActionKeyPressed(int action) { return IsKeyPressed(GetKeyBinding(action)); }
bool IsActionPadPressed(int action) { return IsPadButtonPressed(GetPadBinding(action)); }
bool IsActionPadDown(int action) { return IsPadButtonDown(GetPadBinding(action)); }

int PadStickX() { return g_DIApplication != nullptr ? g_DIApplication->padState.lX : 0; }
int PadStickY() { return g_DIApplication != nullptr ? g_DIApplication->padState.lY : 0; }

int PadStickThreshold()
{
    if (g_DIApplication == nullptr)
        return 1;
    // A range of -1000 to 1000 gives 2000 / 2 * 9 / 10 = 900; the floor of 1 keeps a stick at 0
    // below the threshold.
    return std::max(1, (g_DIApplication->padRangeMax - g_DIApplication->padRangeMin) / 2 * 9 / 10);
}

bool IsMouseButtonDown(int button)
{
    return g_DIApplication != nullptr && button >= 0 && button < 8 &&
           Held(g_DIApplication->mouseState.rgbButtons[button]);
}

bool IsMouseButtonPressed(int button)
{
    return IsMouseButtonDown(button) && !Held(g_DIApplication->previousMouseState.rgbButtons[button]);
}

int MouseWheel() { return g_DIApplication != nullptr ? g_DIApplication->mouseState.lZ : 0; }

void RereadInput()
{
    if (g_DIApplication != nullptr)
        g_DIApplication->Poll(kInputAll);
}

int32_t RepeatTimer::Update(double dt, int32_t code)
{
    // A change of code, release to 0 included, clears the wait, so a new press fires at once. With
    // delay 0.5 and interval 0.1 a held code fires at about 0, 0.5, 0.6 and 0.7 seconds.
    if (code != lastCode) {
        lastCode = code;
        remaining = 0.0;
        firstPress = 1;
    } else if (remaining > 0.0) {
        remaining = std::max(0.0, remaining - dt);
    }
    if (remaining > 0.0 || code == 0)
        return 0;
    const double delay = g_DIApplication != nullptr ? g_DIApplication->keyRepeatDelay : 0.0;
    const double interval = g_DIApplication != nullptr ? g_DIApplication->keyRepeatInterval : 0.0;
    remaining = firstPress != 0 ? delay : interval;
    firstPress = 0;
    return code;
}
