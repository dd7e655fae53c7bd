/*
 * Turns the pad's stick and buttons and the mouse wheel into key messages for the main window.
 * PostPadKeys asks the one shared PadKeyRepeat for a step; that reads the current input state,
 * runs one timer per axis and lets at most one axis through. The two buttons bypass the timers and
 * are posted once, in the frame they go down.
 */
#include "shell/title/TitlePadKeys.h"

#include <algorithm>
#include <cstdlib>

#include "engine/input/DIApplication.h"
#include "engine/system/KeyConfig.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "shell/MainWindow.h"

namespace {

PadKeyRepeat g_padKeyRepeat;

constexpr int kDecideAction = 4;
constexpr int kCancelAction = 5;
constexpr int kPadButtons = 128;

// One axis: the deflection against the threshold, timed by the repeat.
int StepAxis(LONG deflection, LONG threshold, bool hasPad, double* timer, bool* first)
{
    // The exact comparison works because CountDown clamps to 0.0. With a step of 0.25, a delay of
    // 1.0 and an interval of 0.5, a held stick steps in frames 0, 4, 6 and 8. A release during the
    // wait is noticed only when the timer has run out.
    if (*timer != 0.0)
        return 0;
    int step = 0;
    if (hasPad && deflection <= -threshold)
        step = -1;
    else if (hasPad && deflection >= threshold)
        step = +1;
    if (step != 0) {
        *timer = *first ? g_DIApplication->keyRepeatDelay : g_DIApplication->keyRepeatInterval;
        *first = false;
    } else {
        *timer = 0.0;
        *first = true;
    }
    return step;
}

void CountDown(double* timer, double step)
{
    if (*timer > 0.0)
        *timer = std::max(*timer - step, 0.0);
}

bool PadButtonWentDown(int action)
{
    const int button = GetPadBinding(action);
    if (button < 0 || button >= kPadButtons || g_DIApplication == nullptr)
        return false;
    return (g_DIApplication->padState.rgbButtons[button] & 0x80) != 0 &&
           (g_DIApplication->previousPadState.rgbButtons[button] & 0x80) == 0;
}

} // namespace

PadKeyStep PadKeyRepeat::Step(double step)
{
    PadKeyStep out;
    if (g_DIApplication == nullptr)
        return out;
    const DIApplication& input = *g_DIApplication;
    const bool hasPad = (input.deviceFlags & kInputPad) != 0 && input.pad != nullptr;
    // A range of 1000 gives 900. The minimum of 1 matters for a range of 0, where a centred stick
    // would otherwise pass the test.
    const LONG threshold = std::max<LONG>(input.padRangeMax * 9 / 10, 1);
    const LONG lX = input.padState.lX;
    const LONG lY = input.padState.lY;

    out.dx = StepAxis(lX, threshold, hasPad, &timerX, &firstX);
    CountDown(&timerX, step);

    if (timerY == 0.0) {
        const LONG wheel = input.mouseState.lZ;
        if (wheel != 0) {
            // The wheel gives one step a frame whatever its distance, and sets no timer. The next
            // stick step counts as the first of a hold.
            out.dy = wheel > 0 ? -1 : +1;
            firstY = true;
        } else {
            out.dy = StepAxis(lY, threshold, hasPad, &timerY, &firstY);
        }
    }
    CountDown(&timerY, step);

    // Arrow keys have no diagonal, so the larger deflection wins and a tie goes to the horizontal
    // axis: 950 across and -970 down the axis leave only VK_UP. The dropped axis has still started
    // its timer.
    if (out.dx != 0 && out.dy != 0) {
        if (std::labs(lX) < std::labs(lY))
            out.dx = 0;
        else
            out.dy = 0;
    }
    return out;
}

void PostPadKeys(double step)
{
    const PadKeyStep keys = g_padKeyRepeat.Step(step);
    if (keys.dx != 0)
        PostMessageA(g_MainWindow, WM_KEYDOWN, keys.dx < 0 ? VK_LEFT : VK_RIGHT, 0);
    if (keys.dy != 0)
        PostMessageA(g_MainWindow, WM_KEYDOWN, keys.dy < 0 ? VK_UP : VK_DOWN, 0);
    if (PadButtonWentDown(kDecideAction))
        PostMessageA(g_MainWindow, WM_KEYDOWN, VK_RETURN, 0);
    if (PadButtonWentDown(kCancelAction))
        PostMessageA(g_MainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
}

void ResetPadKeyRepeat() { g_padKeyRepeat = PadKeyRepeat(); }
