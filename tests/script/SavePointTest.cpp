/*
 * Checks how a save's title is made and how the script's save point writes save 100. The title
 * loses a leading star and is cut to 63 bytes without splitting a character. The save point fills
 * the header in g_SaveData and writes the file only while system flag 1 is on; both are global
 * state, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/Files.h"
#include "script/SavePoint.h"
#include "script/ScriptEngineServices.h"
#include "script/ScriptRunner.h"
#include "script/VariableStore.h"
#include "script/story/SceneCommands.h"
#include "core/GameMode.h"
#include "core/SaveData.h"
#include "tests/script/ScriptFixture.h"

namespace {

TEST(SaveTitle, IsCutToWholeCharactersOf63Bytes)
{
    const std::string seventy(70, 'a');
    // Each あ takes two bytes here, so 63 bytes hold 31 of them with one byte unused, or one Latin
    // letter and 31 of them exactly.
    std::string doubles;
    for (int i = 0; i < 40; ++i)
        doubles += "あ";
    struct Case {
        std::string title;
        int chapter;
        std::string saved;
    };
    // The star goes before the cut: the 70 letters after it still give 63, not 62.
    const Case cases[] = {
        {"*" + seventy, 0, seventy.substr(0, 63)},
        {seventy, 0, seventy.substr(0, 63)},
        {"*" + doubles, 0, doubles.substr(0, 62)}, // 31 characters: the 32nd would end at byte 64
        {"a" + doubles, 0, "a" + doubles.substr(0, 62)},
        {"第一章", 19, "第一章"},
        {"第一章", 20, "第一章"}, // chapters outside the table have no prefix
        {"第一章", -1, "第一章"},
        {"*", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeSaveTitle(c.title.c_str(), c.chapter), c.saved) << c.title << " " << c.chapter;
    EXPECT_EQ(MakeSaveTitle(nullptr, 0), "") << "nil is the empty title";
    const std::string split = std::string(62, 'a') + "あ";
    EXPECT_EQ(MakeSaveTitle(split.c_str(), 0), std::string(62, 'a')) << "a character across byte 63 goes whole";
}

class SavePointTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        SetScriptServices(&services);
        g_ModeStack.push_back(MODE_NONE);
        g_SaveData = SaveData{};
    }
    void TearDown() override
    {
        // The test turns this flag off, so it is switched on again for later ones. The services
        // are unregistered before the member they point to is destroyed.
        _SetSystemFlag(1, true);
        g_SaveData = SaveData{};
        SetScriptServices(nullptr);
        ScriptFixture::TearDown();
    }
    bool Saved() const { return std::filesystem::exists(folders.Documents("save/save100.dat")); }

    ScriptEngineServices services;
};

// The save point writes save 100 only while system flag 1 (the main menu's
// save switch) is on, and answers whether it did: a save that is off or
// cannot be written answers false.
TEST_F(SavePointTest, SavesOnlyWhileSystemFlagOneIsOnAndAnswersWhetherItWrote)
{
    _SetSystemFlag(1, false);
    // A save that is switched off leaves the header empty as well as the file unwritten.
    EXPECT_FALSE(_save("*off", "here"));
    EXPECT_FALSE(Saved());
    EXPECT_STREQ(g_SaveData.header.title, "");

    _SetSystemFlag(1, true);
    SetVar("Chapter", 1000000); // outside the prefix table
    EXPECT_TRUE(_save("on", "here"));
    EXPECT_TRUE(Saved());
    EXPECT_STREQ(g_SaveData.header.title, "on");
    EXPECT_STREQ(g_SaveData.header.label, "here");

    const std::string written = folders.root.Read("data/SorawataWorks/Tamaro/save/save100.dat");
    // The answer is kept and the fault lifted before it is checked, so the fault covers this one
    // save and no later write.
    platform::SetWriteFaultForTesting(platform::WriteStep::kOpen);
    const bool unwritten = _save("again", "there");
    platform::SetWriteFaultForTesting(platform::WriteStep::kNone);
    EXPECT_FALSE(unwritten);
    EXPECT_EQ(folders.root.Read("data/SorawataWorks/Tamaro/save/save100.dat"), written) << "the older save stays";
}

} // namespace
