#include "platform/qt/ClickActivation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::qt::ClickActivation;
using namespace std::chrono_literals;

// Only the click that brought the program to the front is the activation's:
// with a window manager the activation comes first and the press right
// after it, without one the press comes first.
TEST(ClickActivationTest, OnlyTheClickThatBroughtTheProgramToTheFrontIsTheActivations)
{
    enum Kind { kActivated, kDeactivated, kKey, kPress, kPressBehind };
    struct Step {
        Kind kind;
        ClickActivation::Clock::duration at;
        bool activating = false; // for a press
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a click on another program's window, then more clicks",
         {{kActivated, 0ms}, {kPress, 3ms, true}, {kPress, 400ms}, {kPress, 800ms}}},
        {"a click without a window manager: the press before the activation",
         {{kPressBehind, 0ms, true}, {kActivated, 2ms}, {kPress, 300ms}}},
        {"brought to the front from the keyboard", {{kActivated, 0ms}, {kKey, 100ms}, {kPress, 200ms}}},
        {"brought to the front, clicked much later", {{kActivated, 0ms}, {kPress, 2s}}},
        {"clicks in a program in front all along", {{kPress, 0ms}, {kPress, 50ms}}},
        {"back behind before the click", {{kActivated, 0ms}, {kDeactivated, 10ms}, {kPressBehind, 20ms, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickActivation clicks;
        const auto start = ClickActivation::Clock::now();
        for (const Step& step : c.steps) {
            const auto now = start + step.at;
            switch (step.kind) {
            case kActivated: clicks.ApplicationActivated(true, now); break;
            case kDeactivated: clicks.ApplicationActivated(false, now); break;
            case kKey: clicks.KeyPressed(); break;
            case kPress: EXPECT_EQ(clicks.IsActivatingPress(true, now), step.activating); break;
            case kPressBehind: EXPECT_EQ(clicks.IsActivatingPress(false, now), step.activating); break;
            }
        }
    }
}

} // namespace
