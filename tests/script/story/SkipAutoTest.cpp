/*
 * Checks the skip and auto mode toggles: unread text can block a skip, starting one mode ends the
 * other, and the story state decides which switches are offered.
 */
#include <gtest/gtest.h>

#include "script/story/MessageWindowState.h"
#include "script/story/SkipAuto.h"
#include "core/GameMode.h"
#include "core/Settings.h"
#include "tests/script/story/StoryFixture.h"

namespace {

using SkipAutoTest = StoryFixture;

TEST_F(SkipAutoTest, SkipNeedsReadTextUnlessUnseenTextMaySkip)
{
    g_TextUnread = 1;
    g_MsgSkipUnseen = 0;
    ToggleSkipMode();
    EXPECT_EQ(g_SkipMode, 0);
    g_MsgSkipUnseen = 1;
    ToggleSkipMode();
    EXPECT_EQ(g_SkipMode, 1);
    EXPECT_EQ(g_SkipRunning, 1);
    // Unseen text is still allowed here, so this call switches off by the running mode alone.
    ToggleSkipMode();
    EXPECT_EQ(g_SkipMode, 0);
}

TEST_F(SkipAutoTest, AutoAndSkipExcludeEachOther)
{
    g_SkipMode = 1;
    ToggleAutoMode();
    EXPECT_EQ(g_AutoMode, 1);
    EXPECT_EQ(g_SkipMode, 0);
    ToggleSkipMode();
    EXPECT_EQ(g_AutoMode, 0);
    ToggleAutoMode();
    StopSkipAndAuto();
    EXPECT_EQ(g_AutoMode, 0);
}

TEST_F(SkipAutoTest, TheSwitchesAreOfferedOnlyInAStoryThatAllowsThem)
{
    // The fixture has set the story mode and emptied the message log, which is why both switches
    // are offered and the backlog is not.
    EXPECT_TRUE(CanToggleSkipMode());
    EXPECT_TRUE(CanToggleAutoMode());
    EXPECT_FALSE(CanOpenBacklog()) << "no records yet";
    // Holding skip blocks its start but leaves auto mode alone.
    g_SkipHeld = 1;
    EXPECT_FALSE(CanToggleSkipMode());
    EXPECT_TRUE(CanToggleAutoMode());
    g_SkipMode = 1;
    EXPECT_TRUE(CanToggleSkipMode()) << "a running skip can always be switched off";
    g_GameMode = MODE_BATTLE;
    g_SkipMode = 0;
    EXPECT_FALSE(CanToggleAutoMode());
    g_GameMode = MODE_ADV;
}

} // namespace
