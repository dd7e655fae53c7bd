/*
 * Checks the script commands that report on the program: sizes, effect skipping, files on disk and
 * registry values. Tests set the global settings or the temporary folder first and then call a
 * command, which reads that state at the time of the call.
 */
#include <gtest/gtest.h>

#include "engine/system/Version.h"
#include "platform/win32/Registry.h"
#include "script/story/InformationCommands.h"
#include "script/story/MessageWindowState.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"
#include "tests/script/story/StoryFixture.h"

namespace {

class InformationCommandsTest : public StoryFixture {
protected:
    void TearDown() override
    {
        // The size test moves the game area, and this puts it back for whatever runs next.
        g_ScreenRect = RECT{0, 0, 800, 600};
        StoryFixture::TearDown();
    }
};

TEST_F(InformationCommandsTest, SizesComeFromTheSettingsAndTheGameArea)
{
    g_ScreenWidth = 1280;
    g_ScreenHeight = 720;
    // A 4:3 picture centred in a 1280 x 720 window: 1120 - 160 = 960 wide. The base size stays 800
    // x 600 whatever the window is.
    g_ScreenRect = RECT{160, 0, 1120, 720};
    EXPECT_EQ(_ClientWidth(), 1280.0);
    EXPECT_EQ(_ClientHeight(), 720.0);
    EXPECT_EQ(_ClientWidthBase(), 800.0);
    EXPECT_EQ(_ClientHeightBase(), 600.0);
    EXPECT_EQ(_VisualWidth(), 960.0);
    EXPECT_EQ(_VisualHeight(), 720.0);
    EXPECT_EQ(_GetVersion(), GetVersionWord());
}

// Either cause is enough: skipping in progress, or effects switched off.
TEST_F(InformationCommandsTest, EffectsAreSkippedWhileSkippingOrSwitchedOff)
{
    struct Case {
        int skipRunning;
        int effects;
        bool skipped;
    };
    for (const Case& c : {Case{0, 1, false}, Case{1, 1, true}, Case{0, 0, true}, Case{1, 0, true}}) {
        g_SkipRunning = c.skipRunning;
        g_AdvEffectEnable = c.effects;
        EXPECT_EQ(_IsEffectSkip(), c.skipped) << c.skipRunning << " " << c.effects;
    }
    g_HSceneSkip = 1;
    EXPECT_TRUE(_IsHSceneSkip());
    g_HSceneSkip = 0;
    EXPECT_FALSE(_IsHSceneSkip());
}

TEST_F(InformationCommandsTest, DataFilesAreFoundOnDiskByTheirOwnName)
{
    // Relative names are looked up in the program folder, which is why the file goes under
    // "program" but the script's name starts at "data".
    folder.Write("program/data/notes.txt", "x");
    struct Case {
        const char* name;
        bool found;
    };
    for (const Case& c : {Case{"data\\notes.txt", true}, Case{"data\\none.txt", false}, Case{"notes", false},
                          Case{"", false}, Case{nullptr, false}})
        EXPECT_EQ(_IsExist(c.name), c.found) << (c.name != nullptr ? c.name : "nil");
    EXPECT_TRUE(_IsExist(folders.Program("data/notes.txt").c_str())) << "an absolute name";
}

TEST_F(InformationCommandsTest, RegistryValuesLiveUnderMain)
{
    // Sends registry access to a text file in the test folder, which can then be read back to
    // check the section name.
    ASSERT_TRUE(RegistryUseFile(folder.File("registry.txt")));
    EXPECT_EQ(_getregistry("Cleared"), 0) << "absent";
    _setregistry("Cleared", 3);
    _setregistry(nullptr, 9);
    EXPECT_EQ(_getregistry("Cleared"), 3);
    EXPECT_EQ(_getregistry(""), 9) << "nil names the empty value name";
    EXPECT_NE(folder.Read("registry.txt").find("\\main]\n"), std::string::npos);
    RegistryUseFile("");
}

} // namespace
