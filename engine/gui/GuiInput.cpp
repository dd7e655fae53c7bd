/*
 * Turns keyboard and pad state into one DIK_ code a frame, decides when a held key fires, and
 * finds the scroll part under a point. The keyboard is read first and its key handed to the pad
 * pass, which replaces it only when the stick or a button gives one. The repeat code keeps the
 * last key in g_GuiState, so it must also be called with 0 for a release to be noticed.
 */
#include "engine/gui/GuiInput.h"

#include <cstdlib>

#include "engine/input/DIApplication.h"
#include "engine/gui/GuiState.h"
#include "engine/gui/GuiWindow.h"
#include "engine/system/KeyConfig.h"

namespace {

constexpr int kActionUp = 0;
constexpr int kActionDown = 1;
constexpr int kActionDecide = 4;
constexpr int kActionCancel = 5;

bool IsHeld(uint8_t state) { return (state & 0x80) != 0; }

bool IsKeyHeld(const DIApplication& input, int code)
{
    // Keeps the index within 1 to 255; a binding outside that counts as not held.
    return code > 0 && code < 256 && IsHeld(input.keys[code]);
}

bool IsPadButtonPressed(const DIApplication& input, int button)
{
    // Counts only in the frame the button goes down, unlike keyboard keys, which are reported as
    // long as they are held.
    return button >= 0 && button < 128 && IsHeld(input.padState.rgbButtons[button]) &&
           !IsHeld(input.previousPadState.rgbButtons[button]);
}

int32_t ReadKeyboard(const DIApplication& input)
{
    static constexpr BYTE kFixedKeys[] = {DIK_UP,     DIK_DOWN,   DIK_PRIOR, DIK_NEXT, DIK_RETURN,
                                          DIK_NUMPADENTER, DIK_ESCAPE, DIK_BACK,  DIK_SPACE};
    int32_t key = 0;
    // The first held key in table order wins: Up and Enter together give Up.
    for (BYTE code : kFixedKeys) {
        if (IsKeyHeld(input, code)) {
            key = code;
            break;
        }
    }
    static constexpr struct {
        int action;
        BYTE key;
    } kConfigured[] = {{kActionDecide, DIK_RETURN}, {kActionCancel, DIK_ESCAPE}, {kActionUp, DIK_UP},
                       {kActionDown, DIK_DOWN}};
    // No break here, so the last held binding wins: cancel beats decide, and down beats all the
    // others.
    for (const auto& configured : kConfigured) {
        if (IsKeyHeld(input, GetKeyBinding(configured.action)))
            key = configured.key;
    }
    return key;
}

// The stick counts beyond 9/20 of its range, along its main direction only,
// and gives Up or Down beyond 9/10.
int32_t ReadPad(const DIApplication& input, int32_t key)
{
    const LONG range = input.padRangeMax;
    LONG x = input.padState.lX;
    LONG y = input.padState.lY;
    if (std::labs(x) < range * 9 / 20)
        x = 0;
    if (std::labs(y) < range * 9 / 20)
        y = 0;
    // A tie goes to the horizontal axis, which gives no key. With a range of 1000, x 500 and y 950
    // gives Down, but x 950 and y 950 clears y and leaves the keyboard's key.
    if (x != 0 && y != 0 && std::labs(x) >= std::labs(y))
        y = 0;
    if (y < -range * 9 / 10)
        key = DIK_UP;
    else if (y > range * 9 / 10)
        key = DIK_DOWN;
    if (IsPadButtonPressed(input, GetPadBinding(kActionDecide)))
        key = DIK_RETURN;
    if (IsPadButtonPressed(input, GetPadBinding(kActionCancel)))
        key = DIK_ESCAPE;
    return key;
}

} // namespace

int32_t ReadGuiKey(const DIApplication& input)
{
    int32_t key = ReadKeyboard(input);
    if (input.pad != nullptr)
        key = ReadPad(input, key);
    return key;
}

bool FireGuiKeyRepeat(int32_t key, double elapsed, const DIApplication* input)
{
    GuiState& state = g_GuiState;
    const bool repeated = key != 0 && key == state.repeatKey;
    state.repeatKey = key;
    if (key == 0)
        return false;
    if (!repeated) {
        state.repeatTimer = input != nullptr ? input->keyRepeatDelay : 0.0;
        return true;
    }
    // The stored key stays, so Enter fires again only after a frame with another key or none.
    if (key == DIK_RETURN || key == DIK_NUMPADENTER)
        return false;
    state.repeatTimer -= elapsed;
    if (state.repeatTimer > 0.0)
        return false;
    // Adding the interval keeps the overshoot: a timer at -0.01 with an interval of 0.05 restarts
    // at 0.04, so the rate does not drift with the frame time.
    state.repeatTimer += input != nullptr ? input->keyRepeatInterval : 0.0;
    return true;
}

bool IsPointInRect(const RECT& rect, POINT point)
{
    // Right and bottom are outside, so adjoining rectangles never share a point and an empty one
    // holds none.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

GuiMouseRegion GetGuiMouseRegion(const GuiWindow& window, POINT point)
{
    GuiMouseRegion region = kGuiRegionNone;
    if (IsPointInRect(window.m_upArrowRect, point))
        region = kGuiRegionUpArrow;
    if (IsPointInRect(window.m_downArrowRect, point))
        region = kGuiRegionDownArrow;
    if (IsPointInRect(window.m_thumbRect, point))
        region = kGuiRegionThumb;
    return region;
}
