/*
 * Runs the story script's commands for background colour, curtain, waits, system flags, branches
 * and the scene manager, then reads back what they leave behind. Most tests call a command
 * directly and check a global. The branch tests first load a real script, because a jump moves
 * that script's top frame. The scene manager test registers a recorder that turns each call into
 * text. The globals outlive a test, so the fixtures put back what their tests change.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SceneCommands.h"
#include "script/story/StoryNeighbours.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "core/SystemSwitches.h"
#include "tests/script/story/StoryFixture.h"

namespace {

// Records the scene manager's calls as text.
class RecordingSceneManager final : public SceneManagerServices {
public:
    // One entry per call, in call order, so a single vector comparison covers the order, the
    // number of calls and their arguments.
    std::vector<std::string> calls;
    void StartSceneMgr(bool flag, unsigned mask) override
    {
        calls.push_back("Start " + std::to_string(flag) + " " + std::to_string(mask));
    }
    void ReleaseSceneMgr() override { calls.push_back("Release"); }
    void SetSceneMgrInfo(int type, float rate1, float rate2, double value, const char* texture) override
    {
        // std::to_string prints a float or double with six decimals, so 0.5 becomes "0.500000".
        // The texture is appended as a C string and must not be null.
        calls.push_back("Info " + std::to_string(type) + " " + std::to_string(rate1) + " " + std::to_string(rate2) +
                        " " + std::to_string(value) + " " + texture);
    }
    void SetSceneMgrArea(float halfSize, float top, float bottom) override
    {
        calls.push_back("Area " + std::to_string(halfSize) + " " + std::to_string(top) + " " + std::to_string(bottom));
    }
    void SetSceneMgrCamera(double seconds, float yaw, float pitch, float roll) override
    {
        calls.push_back("Camera " + std::to_string(seconds) + " " + std::to_string(yaw) + " " +
                        std::to_string(pitch) + " " + std::to_string(roll));
    }
    void SetSceneMgrFov(float degrees) override { calls.push_back("Fov " + std::to_string(degrees)); }
};

class SceneCommandsTest : public StoryFixture {
protected:
    void TearDown() override
    {
        // The curtain test widens this rectangle, and a later test would then see margins it does
        // not expect.
        g_ScreenRect = RECT{0, 0, 800, 600};
        // The registered recorder is a local of the test body and is already destroyed here, so
        // the pointer is dropped before the base fixture cleans up.
        SetSceneManager(nullptr);
        StoryFixture::TearDown();
    }
};

TEST_F(SceneCommandsTest, BackgroundColourTakesTheLowBytes)
{
    // The bytes are packed below an opaque alpha: 255 is FF, 128 is 80 and 0 is 00, giving
    // FFFF8000.
    _setbgcolor(255, 128, 0);
    EXPECT_EQ(g_BackgroundColor, 0xFFFF8000u);
    // 256 is 0x100, whose low byte is 0, so the red part wraps to 0 and is not held at 255.
    _setbgcolor(256, 0, 0);
    EXPECT_EQ(g_BackgroundColor, 0xFF000000u);
}

TEST_F(SceneCommandsTest, TheCurtainRunsOnlyWithMargins)
{
    g_SkipMode = 1;
    g_MessageWindowFlags = kWindowSetUp | kWindowShown;
    // Without margins no curtain time is set, yet the command still hides the message window and
    // ends skipping. The set-up bit has to survive that.
    _curtain(true, -1.0);
    EXPECT_EQ(g_CurtainTime, 0.0) << "no margins at 800 x 600";
    EXPECT_EQ(g_MessageWindowFlags, kWindowSetUp);
    EXPECT_EQ(g_SkipMode, 0);

    // The picture is now 960 wide and begins at x 160, which leaves a margin at the side. The
    // negative time then yields half a second.
    g_ScreenRect = RECT{160, 0, 1120, 720};
    _curtain(true, -1.0);
    EXPECT_EQ(g_CurtainTime, 0.5);
    EXPECT_EQ(g_CurtainFlag, 1);
}

TEST_F(SceneCommandsTest, AWaitHidesTheWindowAndCountsItsTime)
{
    g_MessageShown = 1;
    // Seconds become whole milliseconds: 1.5 gives 1500.
    EXPECT_EQ(_wait("", 1.5), 0);
    EXPECT_EQ(g_MessageShown, 0);
    EXPECT_EQ(g_WaitMs, 1500u);
    // A running skip cuts the same wait to 1 ms, while switched-off effects below cut it to 0.
    g_SkipRunning = 1;
    _wait("", 1.5);
    EXPECT_EQ(g_WaitMs, 1u);
    g_SkipRunning = 0;
    g_AdvEffectEnable = 0;
    _wait("", 1.5);
    EXPECT_EQ(g_WaitMs, 0u);
    g_AdvEffectEnable = 1;
    // Converting NaN to an integer is undefined in C++, so the command has to settle on 0 before
    // it converts.
    _wait("", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(g_WaitMs, 0u);
}

TEST_F(SceneCommandsTest, TheRestartAndSystemFlagsAreOnlyNoted)
{
    _FromStartScript();
    EXPECT_EQ(g_RestartRequested, 1);
    g_SkipMode = 1;
    // Flag 4 does two things at once: it holds skipping back and ends the skip that is running.
    _SetSystemFlag(4, true);
    EXPECT_EQ(g_SkipHeld, 1);
    EXPECT_EQ(g_SkipMode, 0);
    _SetSystemFlag(3, true);
    EXPECT_EQ(g_AutoMode, 1);
    _SetSystemFlag(12, true); // outside the flags: nothing
}

// Flags 0, 1, 2 and 7 are the main menu's switches; a story reset turns the
// first three back on.
TEST_F(SceneCommandsTest, MenuFlagsAreTheMainMenuSwitches)
{
    struct Case {
        int flag;
        int* switchValue;
    };
    for (const Case& c : {Case{0, &g_SystemLoadSwitch}, Case{1, &g_SystemSaveSwitch}, Case{2, &g_SystemTitleSwitch},
                          Case{7, &g_SystemMenuLocked}}) {
        _SetSystemFlag(c.flag, true);
        EXPECT_EQ(*c.switchValue, 1) << c.flag;
        _SetSystemFlag(c.flag, false);
        EXPECT_EQ(*c.switchValue, 0) << c.flag;
        // The flag array and the menu switch are two copies of one state and must change together.
        EXPECT_EQ(g_SystemFlags[c.flag], 0) << c.flag;
    }
    ResetMessageWindowState();
    // The loop left these switches at 0. Each holds 0 or 1, so a sum of 3 means that the reset
    // turned on all three.
    EXPECT_EQ(g_SystemLoadSwitch + g_SystemSaveSwitch + g_SystemTitleSwitch, 3);
    EXPECT_EQ(g_SystemFlags[0] + g_SystemFlags[1] + g_SystemFlags[2], 3);
    EXPECT_EQ(g_SystemMenuLocked, 0) << "a reset leaves flag 7";
}

// Starts a small script at the label "top" and lets _branch move it. A frame still at "top"
// afterwards means that no jump took place, and the frame's label is what the tests compare.
class BranchTest : public SceneCommandsTest {
protected:
    void SetUp() override
    {
        SceneCommandsTest::SetUp();
        WriteScript("_global", "function reload() end");
        // These are stubs for the functions a jump calls. _scene_exist_ answers true for whatever
        // label it gets, so a jump is not turned down for a missing label.
        WriteScript("scene", "function _scene_jump_(label) end\n"
                             "function _scene_loop_(label) end\n"
                             "function _scene_exist_(label) return true end\n");
        ASSERT_EQ(RunScriptAtLabel("script\\scene.scb", "top", 1), 1);
    }
    void TearDown() override
    {
        ReleaseScript();
        SceneCommandsTest::TearDown();
    }
    // Fills the sixteen label slots: first is index 0, second is index 1, thirteen empty ones
    // follow, and "last" is index 15, the highest valid index.
    static void Branch(int index, const char* first, const char* second)
    {
        _branch(index, first, second, "", "", "", "", "", "", "", "", "", "", "", "", "", "last");
    }
};

TEST_F(BranchTest, JumpsToTheLabelOfTheIndex)
{
    struct Case {
        int index;
        const char* first;
        const char* second;
        const char* label; // where the script is afterwards
        const char* logged;
    };
    const Case cases[] = {
        {0, "yes", "no", "yes", nullptr},
        {1, "yes", "no", "no", nullptr},
        {15, "yes", "no", "last", nullptr},
        {1, "yes", "", "top", nullptr},      // an empty label stays
        {1, "yes", nullptr, "top", nullptr}, // so does nil
        {17, "yes", "no", "top", "Branch(16): error no. (17)"},
        {16, "yes", "no", "top", "Branch(16): error no. (16)"},
        {-1, "yes", "no", "top", "Branch(16): error no. (-1)"},
    };
    for (const Case& c : cases) {
        // Going back to "top" keeps a case that should stay from passing or failing on the
        // previous case's jump. The output is cleared after this jump, so what remains comes from
        // the branch.
        ASSERT_TRUE(g_ScriptManager->JumpScript("top"));
        ClearOutput();
        Branch(c.index, c.first, c.second);
        EXPECT_EQ(g_ScriptManager->TopFrame()->label, c.label) << c.index;
        if (c.logged != nullptr)
            EXPECT_TRUE(OutputHas(c.logged)) << c.index;
        else
            EXPECT_EQ(Output(), "") << c.index;
    }
}

TEST_F(SceneCommandsTest, SceneCommandsReachTheSceneManager)
{
    RecordingSceneManager manager;
    SetSceneManager(&manager);
    // The expected mask 2147483648 is 0x80000000, the top bit of a 32-bit word.
    _SceneExec(true);
    // The fractions here are exact in binary, so passing through float does not change the printed
    // decimals.
    _SceneSetInfo(2, 0.5, 1.5, 3.25, "snow");
    _SceneSetArea(4.0, 2.0, -1.0);
    _SceneSetCamera(2.0, 90.0, 45.0, 0.0);
    _SceneSetFov(60.0);
    _SceneRelease();
    EXPECT_EQ(manager.calls, std::vector<std::string>({
                                 "Start 1 2147483648",
                                 "Info 2 0.500000 1.500000 3.250000 snow",
                                 "Area 4.000000 2.000000 -1.000000",
                                 "Camera 2.000000 90.000000 45.000000 0.000000",
                                 "Fov 60.000000",
                                 "Release",
                             }));
}

} // namespace
