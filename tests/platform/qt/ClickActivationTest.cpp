#include "platform/qt/ClickActivation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::qt::ClickActivation;

// Only the click that brought the window to the front is the activation's,
// told by the X server's times: a window manager focuses the window after
// the press it does so for, and a click on a window brought to the front
// otherwise comes after the focus. Without a window manager the press comes
// first, while the program is still behind.
TEST(ClickActivationTest, OnlyTheClickThatBroughtTheWindowToTheFrontIsTheActivations)
{
    enum Kind { kFocus, kFocusLeft, kKey, kPress, kPressBehind };
    struct Step {
        Kind kind;
        uint32_t time = 0; // server milliseconds, for a focus or a press
        bool activating = false; // for a press
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a click on the window, focused for it by the window manager, then more clicks",
         {{kFocus, 1003}, {kPress, 1000, true}, {kPress, 1400}, {kPress, 1800}}},
        {"a click in the same millisecond as the focus", {{kFocus, 500}, {kPress, 500, true}}},
        {"the same click while the program still counts itself behind",
         {{kFocus, 1003}, {kPressBehind, 1000, true}, {kPress, 1300}}},
        {"brought to the front without a click, clicked 0.1 s later", {{kFocus, 1000}, {kPress, 1100}, {kPress, 1300}}},
        {"brought to the front from the keyboard, its keys first", {{kFocus, 1000}, {kKey}, {kPress, 900}}},
        {"a side button brought it to the front (the game takes none), a click later",
         {{kFocus, 1003}, {kPress, 1000, true}, {kPress, 5000}}},
        {"a click without a window manager: the press before the focus",
         {{kPressBehind, 1000, true}, {kFocus, 1001}, {kPress, 1300}}},
        {"the focus gone to another program before the click",
         {{kFocus, 1003}, {kFocusLeft}, {kPressBehind, 1000, true}}},
        {"clicks in a window in front all along", {{kPress, 5}, {kPress, 50}}},
        {"the server's clock wrapped between the press and the focus",
         {{kFocus, 2}, {kPress, UINT32_MAX - 3, true}, {kPress, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickActivation clicks;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case kFocus: clicks.FocusArrived(step.time); break;
            case kFocusLeft: clicks.FocusLeft(); break;
            case kKey: clicks.KeyPressed(); break;
            case kPress: EXPECT_EQ(clicks.IsActivatingPress(true, step.time), step.activating) << step.time; break;
            case kPressBehind: EXPECT_EQ(clicks.IsActivatingPress(false, step.time), step.activating); break;
            }
        }
    }
}

} // namespace
