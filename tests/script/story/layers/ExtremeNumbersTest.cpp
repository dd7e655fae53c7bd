#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "script/story/Links.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SceneCommands.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/LayerCommands.h"
#include "script/story/layers/LayerPass.h"
#include "tests/script/story/layers/LayerFixture.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Numbers a script can pass at the edges of their types: every command
// returns, the story is not held for good, and nothing overflows.
class ExtremeNumbersTest : public LayerFixture {
protected:
    void TearDown() override
    {
        ClearLinks();
        SetPeriodicCapture("", 0.0);
        g_AdvLockCount = 0;
        LayerFixture::TearDown();
    }

    // A fade of the layer "L" over the seconds with the ease, handed over and
    // run for two frames of a tenth of a second.
    static void FadeFor(double seconds, int ease)
    {
        AddLayer("L");
        _effect(4, 0, 0, 0, 0, 0, 0, "", seconds, ease);
        HandOver("L");
        UpdateLayers(0.1);
        UpdateLayers(0.1);
    }
};

TEST_F(ExtremeNumbersTest, CommandsEndAndLeaveTheStoryFree)
{
    struct Case {
        const char* what;
        std::function<void()> run;
        int waitOnL;     // _wait("L") afterwards: 1 done, 2 still running, 0 no layer
        const char* log; // expected in the log, or null
    };
    const Case cases[] = {
        {"a re-capture every 1e-20 s", [] { _capture("L", "", 0, 1.0, 1e-20); UpdateLayers(1.0 / 60); }, 0, nullptr},
        {"a re-capture every 1e-9 s", [] { _capture("L", "", 0, 1.0, 1e-9); UpdateLayers(1.0); }, 0, nullptr},
        {"a fade lasting NaN seconds", [] { FadeFor(kNaN, 0); }, 1, nullptr},
        {"a fade lasting for ever", [] { FadeFor(kInfinity, 0); }, 1, nullptr},
        {"a fade with ease INT_MAX", [] { FadeFor(1.0, INT_MAX); }, 2, nullptr},
        {"a fade with ease INT_MIN", [] { FadeFor(1.0, INT_MIN); }, 2, nullptr},
        {"_startlink with no links and no cancel", [] { _startlink(false, ""); }, 0,
         "_startlink: no links to choose from and no cancel"},
        {"_SelectMindVoice with no thoughts", [] { _SelectMindVoice(); }, 0,
         "_SelectMindVoice: no links to choose from and no cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        c.run();
        EXPECT_EQ(_wait("L", 0.0), c.waitOnL);
        EXPECT_EQ(g_AdvLockCount, 0) << "nothing holds the story";
        EXPECT_FALSE(IsLinkListShown());
        if (c.log != nullptr)
            EXPECT_TRUE(log.Contains(c.log)) << log.Text();
        if (const CLayer* layer = FindLayer("L"))
            EXPECT_LE(layer->m_color >> 24, 255u);
        ReleaseLayers(nullptr);
        SetPeriodicCapture("", 0.0);
    }
}

// With a cancel the player can always end an empty choice, so it waits.
TEST_F(ExtremeNumbersTest, AnEmptyChoiceWithACancelStillWaits)
{
    _startlink(true, "");
    EXPECT_EQ(g_AdvLockCount, 1);
}

} // namespace
