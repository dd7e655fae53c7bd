/*
 * Checks how layers are renamed, reordered, released and found, and how queued steps change them
 * over time. A step test queues effects, hands them to a layer and drives UpdateLayers with chosen
 * time steps, then compares the layer's fields with values worked out by hand. For timed moves and
 * fades the first update after the hand-over only starts the clock, so those tests make one extra
 * update before the ones that count. Steps that need no time take effect during the hand-over
 * itself, without an update. The list and the queue are globals, so looped cases release their
 * layers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/system/Random.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/layers/LayerCommands.h"
#include "script/story/layers/LayerSteps.h"
#include "core/Settings.h"
#include "tests/script/story/layers/LayerFixture.h"

namespace {

using LayerListTest = LayerFixture;

// Both find the first layer whose name begins with the text, letter case
// aside; a miss changes nothing, not even the last layer name.
TEST_F(LayerListTest, RenameAndPriorityTakeTheFirstLayerBeginningWithTheName)
{
    struct Case {
        const char* command; // "rename" or "priority"
        const char* layer;
        const char* newName;
        int priority;
        std::vector<std::string> names;
        int abcPriority; // of the layer first named "ABc"
        const char* lastName;
    };
    // "ab" matches both ABc and abd, and the first in the list wins. A rename stores the new name
    // as the last layer name, while a priority change stores the text it was given. A priority of
    // -1 leaves the 3 in place but still counts as a hit, so the last name changes.
    const Case cases[] = {
        {"rename", "ab", "face", 0, {"BG", "face", "abd"}, 3, "face"},
        {"rename", "AB", "face", 0, {"BG", "face", "abd"}, 3, "face"},
        {"rename", "zz", "face", 0, {"BG", "ABc", "abd"}, 3, "before"},
        {"rename", "abd", nullptr, 0, {"BG", "ABc", ""}, 3, ""},
        {"priority", "ab", nullptr, 7, {"BG", "ABc", "abd"}, 7, "ab"},
        {"priority", "ab", nullptr, 0, {"BG", "ABc", "abd"}, 0, "ab"},
        {"priority", "ab", nullptr, -1, {"BG", "ABc", "abd"}, 3, "ab"},
        {"priority", "zz", nullptr, 7, {"BG", "ABc", "abd"}, 3, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.layer + " " + std::to_string(c.priority));
        ReleaseLayers(nullptr);
        AddLayer("BG", 0);
        CLayer& abc = AddLayer("ABc", 3);
        AddLayer("abd", 4);
        g_LastLayerName = "before";
        if (std::string(c.command) == "rename")
            _rename(c.layer, c.newName);
        else
            _priority(c.layer, c.priority);
        EXPECT_EQ(Names(), c.names);
        for (const LayerEntry& entry : g_LayerList) {
            // The layer is recognised by its plane because a rename may have changed the entry's
            // name.
            if (entry.plane == &abc) {
                EXPECT_EQ(entry.priority, c.abcPriority);
            }
        }
        EXPECT_EQ(g_LastLayerName, c.lastName);
    }
}

TEST_F(LayerListTest, ReleasePatternsAndClear)
{
    struct Case {
        const char* pattern;
        std::vector<std::string> left;
    };
    // A leading star turns the pattern round: the named layer stays and the others go. Letter case
    // does not matter, a name that matches nothing releases nothing, and null releases the whole
    // list.
    const Case cases[] = {
        {"*BG", {"BG"}},
        {"*bg", {"BG"}},
        {"ev", {"BG", "@1"}},
        {"EV", {"BG", "@1"}},
        {"none", {"BG", "ev", "@1"}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern != nullptr ? c.pattern : "null");
        for (const char* name : {"BG", "ev", "@1"})
            AddLayer(name);
        ReleaseLayers(c.pattern);
        EXPECT_EQ(Names(), c.left);
        ReleaseLayers(nullptr);
    }

    // Any colour but black would do here, since clearing everything sets the background to black.
    g_BackgroundColor = 0xff304070;
    for (const char* name : {"BG", "ev"})
        AddLayer(name);
    _clear("ev");
    EXPECT_EQ(Names(), std::vector<std::string>{"BG"});
    EXPECT_EQ(g_BackgroundColor, 0xff304070u) << "a named clear leaves the background";
    AddLayer("ev");
    _clear("");
    EXPECT_TRUE(g_LayerList.empty());
    EXPECT_EQ(g_BackgroundColor, 0xff000000u);
}

TEST_F(LayerListTest, SortsByPriorityThenRightmostFirstAndIsStable)
{
    AddLayer("left", 5, 100.0f);
    AddLayer("top", 9);
    AddLayer("right", 5, 300.0f);
    AddLayer("first", 1, 50.0f);
    AddLayer("second", 1, 50.0f);
    // Within priority 5 the layer at x 300 comes before the one at 100. "first" and "second" tie
    // on both priority and x, so only a stable sort keeps the order they were added in.
    SortLayerList();
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "second", "right", "left", "top"}));
}

TEST_F(LayerListTest, FindsByPrefixOrExactName)
{
    CLayer& stand = AddLayer("s_kaede01");
    AddLayer("BG");
    EXPECT_EQ(FindLayerEntry("S_KAE")->plane, &stand);
    EXPECT_EQ(FindLayer("S_KAEDE01"), &stand);
    EXPECT_EQ(FindLayer("s_kae"), nullptr) << "only an exact name finds a layer";
    EXPECT_EQ(FindLayerSprite("BG"), nullptr) << "a picture layer has no sprite";
    // 1 is the answer for a layer that exists and has no steps to run; 0 means that no layer was
    // found.
    EXPECT_EQ(LayerStepState("bg"), 1);
    EXPECT_EQ(LayerStepState("none"), 0);
}

using LayerStepsTest = LayerFixture;

TEST_F(LayerStepsTest, WithEffectsOffAMoveIsImmediateAndCentred)
{
    // With effects off the target of 0.1, 0.1 is not used: the layer goes to the middle of the
    // screen during the hand-over, with no update and no step left behind.
    g_AdvEffectEnable = 0;
    CLayer& layer = AddLayer("BG", 0, 10.0f, 10.0f);
    Effect(2, 0.1, 0.1, 2.0);
    HandOver("BG");
    EXPECT_FLOAT_EQ(layer.m_x, 400.0f);
    EXPECT_FLOAT_EQ(layer.m_y, 300.0f);
    EXPECT_TRUE(layer.m_steps.empty());
    EXPECT_EQ(layer.m_moved, 1);

    g_AdvEffectEnable = 1;
    Effect(2, 0.1, 0.1, 2.0);
    HandOver("");
    EXPECT_FLOAT_EQ(layer.m_x, 400.0f) << "the last layer name is empty: nothing takes the steps";
    EXPECT_TRUE(g_PendingSteps.empty());
    Effect(2, 0.1, 0.1, 2.0);
    HandOver("bg");
    // This update starts the clock, and the next covers 1.0 of the 2.0 seconds. The target is 0.1
    // x 800 = 80, so x is 400 - 320 / 2 = 240.
    UpdateLayers(0.1);
    UpdateLayers(1.0);
    EXPECT_FLOAT_EQ(layer.m_x, 240.0f) << "half way from 400 to 80";
}

TEST_F(LayerStepsTest, ARemoveAfterABlockingFadeWaitsForTheFullSecond)
{
    CLayer& layer = AddLayer("BG");
    Effect(4, 0.0, 0.0, 1.0);
    Effect(10, 0.0, 0.0, 1000);
    HandOver("BG");
    double faded = 0.0;
    UpdateLayers(0.25); // starts the clock
    // Quarters are exact in binary floating point, so four updates add up to exactly one second
    // and the removal cannot slip to a fifth through rounding.
    for (int frame = 0; frame < 3; ++frame) {
        UpdateLayers(0.25);
        faded += 0.25;
        ASSERT_EQ(Names(), std::vector<std::string>{"BG"}) << "after " << faded << " s";
    }
    // A quarter of the full alpha is left: 255 / 4 = 63.75, which comes out as 64.
    EXPECT_EQ(layer.m_color >> 24, 64u) << "three quarters faded";
    UpdateLayers(0.25);
    EXPECT_TRUE(g_LayerList.empty());
}

TEST_F(LayerStepsTest, NegativeDurationsRunTogetherAPositiveOneHoldsLaterSteps)
{
    struct Case {
        double moveSeconds;
        float scaleAfterHalf;
    };
    // The sign says whether later steps wait, and the size is the time in seconds. After half a
    // second x is 200, half way to 0.5 x 800. The scale is then at 1.5 if it ran alongside, or
    // still at 1 if it was held back.
    for (const Case& c : {Case{-1.0, 1.5f}, Case{1.0, 1.0f}}) {
        SCOPED_TRACE(c.moveSeconds);
        CLayer& layer = AddLayer("BG");
        Effect(2, 0.5, 0.5, c.moveSeconds);
        Effect(5, 2.0, 2.0, -1.0);
        HandOver("BG");
        UpdateLayers(0.1);
        UpdateLayers(0.5);
        EXPECT_FLOAT_EQ(layer.m_x, 200.0f);
        EXPECT_FLOAT_EQ(layer.m_scaleX, c.scaleAfterHalf);
        EXPECT_EQ(layer.m_textureFilter, static_cast<DWORD>(D3DTEXF_LINEAR)) << "moving";
        ReleaseLayers(nullptr);
    }
}

TEST_F(LayerStepsTest, HandOverModesReplacePrependAppendOrDrop)
{
    struct Case {
        int mode;
        std::vector<int> kinds;
    };
    // Mode 1 puts the new steps before the old ones, mode 2 after them, and mode 3 throws the new
    // ones away. The unknown mode -4 acts like 0, which replaces the old steps.
    const Case cases[] = {
        {0, {kStepRotation}},
        {1, {kStepRotation, kStepNothing}},
        {2, {kStepNothing, kStepRotation}},
        {3, {kStepNothing}},
        {-4, {kStepRotation}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CLayer& layer = AddLayer("BG");
        // A step with time left stays in the layer's list after the hand-over, so it can be
        // counted below.
        Effect(7, 0.0, 0.0, 5.0);
        HandOver("BG");
        Effect(6, 0.5, 0.0, 5.0);
        HandOver("BG", c.mode);
        std::vector<int> kinds;
        for (const LayerStep& step : layer.m_steps)
            kinds.push_back(step.kind);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_TRUE(g_PendingSteps.empty());
        ReleaseLayers(nullptr);
    }
}

TEST_F(LayerStepsTest, AlphaTargetsStayWithinAByte)
{
    struct Case {
        double value;
        unsigned alpha;
    };
    // The value is limited to 0..1 before it is scaled, and the fraction is cut off: 0.5 x 255 =
    // 127.5 gives 127. The limit has to come first because C++ does not define the conversion of
    // 1e300 to an integer.
    for (const Case& c : {Case{2.0, 255}, Case{-0.5, 0}, Case{0.5, 127}, Case{1e300, 255}}) {
        SCOPED_TRACE(c.value);
        CLayer& layer = AddLayer("BG");
        // The starting alpha of 128 differs from each expected result, so a step that did nothing
        // would show.
        layer.m_color = 0x80ffffff;
        Effect(4, c.value, 0.0, 1000);
        HandOver("BG");
        EXPECT_EQ(layer.m_color >> 24, c.alpha);
        EXPECT_EQ(layer.m_color & 0xffffff, 0xffffffu);
        ReleaseLayers(nullptr);
    }
}

TEST_F(LayerStepsTest, ShakeFromASeededGeneratorRepeatsAndStaysNearItsBase)
{
    const auto run = [this] {
        // Both runs start from the same generator state, so they must draw the same numbers and
        // visit the same places.
        g_Random = CRandom{123456789, 362436069, 521288629, 88675123};
        CLayer& layer = AddLayer("BG", 0, 100.0f, 100.0f);
        Effect(8, 3.0, 2.0, 1000);
        HandOver("BG");
        std::vector<std::pair<float, float>> places;
        for (int frame = 0; frame < 8; ++frame) {
            UpdateLayers(1.0 / 60);
            places.emplace_back(layer.m_x, layer.m_y);
            EXPECT_LE(std::fabs(layer.m_x - 100.0f), 3.0f);
            EXPECT_LE(std::fabs(layer.m_y - 100.0f), 2.0f);
        }
        ReleaseLayers(nullptr);
        return places;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    EXPECT_NE(first.front(), first.back()) << "it moves";

    CLayer& wild = AddLayer("BG", 0, 100.0f, 100.0f);
    Effect(8, 1e30, -1e30, 1000);
    HandOver("BG");
    UpdateLayers(1.0 / 60);
    EXPECT_TRUE(std::isfinite(wild.m_x)) << "an amplitude past the int range saturates";
    Effect(8, 0.0, 0.0, 1000);
    HandOver("BG");
    EXPECT_FLOAT_EQ(wild.m_x, 100.0f) << "back at its base when the shake ends";
}

TEST_F(LayerStepsTest, ScrollWrapsPastOneWholeRepeat)
{
    CLayer& layer = AddLayer("BG");
    Effect(14, 1.0, -1.0, 1000);
    HandOver("BG");
    // The cases are one continuous run: each time step adds to where the last one left the
    // texture, so their order matters.
    struct Case {
        double dt;
        float u0, v0; // the first vertex
    };
    const Case cases[] = {
        {0.5, 0.5f, -0.5f},   // within -1..1: as it is
        {0.75, 0.25f, -1.25f}, // u from 1.25: one repeat off; v still reaches -0.25
        {1.0, 0.25f, -1.25f},  // u 1.25 again; v to -2.25..-1.25, one repeat back
    };
    for (const Case& c : cases) {
        UpdateLayers(c.dt);
        EXPECT_NEAR(layer.m_vertices[0].u, c.u0, 1e-5) << c.dt;
        EXPECT_NEAR(layer.m_vertices[0].v, c.v0, 1e-5) << c.dt;
        // The whole quad must wrap by the same amount; if single vertices wrapped, the picture
        // would be stretched or squeezed.
        EXPECT_NEAR(layer.m_vertices[3].u - layer.m_vertices[0].u, 1.0f, 1e-5);
    }
    EXPECT_TRUE(layer.m_texelsMoved);
}

TEST_F(LayerStepsTest, BlendValuesPickFactorPairs)
{
    struct Case {
        double value;
        D3DBLEND source, dest;
    };
    const Case cases[] = {
        {0, D3DBLEND_ONE, D3DBLEND_ZERO},
        {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {2, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {3, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
        {4, D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR},
        {5, D3DBLEND_DESTALPHA, D3DBLEND_DESTCOLOR}, // unknown: unchanged
        {-1, D3DBLEND_DESTALPHA, D3DBLEND_DESTCOLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CLayer& layer = AddLayer("BG");
        // This pair is not a result of values 0 to 4, so an unknown value that leaves it alone can
        // be told from one that sets something.
        layer.m_sourceBlend = D3DBLEND_DESTALPHA;
        layer.m_destBlend = D3DBLEND_DESTCOLOR;
        Effect(9, c.value, 0.0, 1000);
        HandOver("BG");
        EXPECT_EQ(layer.m_sourceBlend, c.source);
        EXPECT_EQ(layer.m_destBlend, c.dest);
        ReleaseLayers(nullptr);
    }
}

TEST_F(LayerStepsTest, RestartRunsTheStepsAgainAndPriorityMovesTheEntry)
{
    CLayer& layer = AddLayer("BG", 3);
    AddLayer("top", 5);
    // This move is relative, 0.1 x 800 = 80 for each run, so a second run shows as 160. The
    // priority change and the restart wait until its full second is over.
    Effect(3, 0.1, 0.0, 1.0);
    Effect(13, 9.0, 0.0, 1000);
    Effect(12, 0.0, 0.0, 1000);
    HandOver("BG");
    UpdateLayers(0.1);
    UpdateLayers(1.0);
    EXPECT_FLOAT_EQ(layer.m_x, 80.0f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BG", "top"})) << "sorted before the steps ran";
    // An update of no time is enough to sort the list again, and BG, now at 9, passes the 5 of
    // "top".
    UpdateLayers(0.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"top", "BG"}));
    EXPECT_EQ(layer.m_steps.size(), 3u) << "restarted, not emptied";
    UpdateLayers(0.1);
    UpdateLayers(1.0);
    EXPECT_FLOAT_EQ(layer.m_x, 160.0f) << "moved by the same step once more";
}

} // namespace
