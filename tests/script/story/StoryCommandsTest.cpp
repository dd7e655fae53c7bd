/*
 * Checks the story commands that switch system flags, write message records and dump state as
 * text. Flag tests compare the flag array with the menu switches. Record and dump tests fill the
 * global message log, run a command and look for lines in the captured output. The log holds
 * finished records and, apart from them, the message being built, and several checks turn on that
 * difference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/story/Backlog.h"
#include "script/story/MessageLayout.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "script/story/SceneCommands.h"
#include "script/story/StoryScene.h"
#include "core/SaveData.h"
#include "core/SystemSwitches.h"
#include "tests/script/story/StoryFixture.h"

namespace {

using StoryCommandsTest = StoryFixture;

TEST_F(StoryCommandsTest, SystemFlagsZeroToTwoStartOnAndSwitchTheMainMenu)
{
    // The start values are those of a story reset, so a save point before
    // the first reset saves.
    for (int flag : {0, 1, 2})
        EXPECT_EQ(g_SystemFlags[flag], 1) << flag;
    const struct {
        int flag;
        int* value;
    } switches[] = {{0, &g_SystemLoadSwitch}, {1, &g_SystemSaveSwitch}, {2, &g_SystemTitleSwitch},
                    {7, &g_SystemMenuLocked}};
    for (const auto& s : switches) {
        // Each switch goes first to its usual value and then to the opposite. Flag 7 is the
        // reverse of the others: it gets false and then true, while flags 0 to 2 get true and then
        // false.
        _SetSystemFlag(s.flag, !(s.flag == 7));
        EXPECT_EQ(*s.value, s.flag == 7 ? 0 : 1) << s.flag;
        _SetSystemFlag(s.flag, s.flag == 7);
        EXPECT_EQ(*s.value, s.flag == 7 ? 1 : 0) << s.flag;
    }
    ResetMessageWindowState();
    // The loop ended with this switch at 0, so a 1 can come only from the reset.
    EXPECT_EQ(g_SystemSaveSwitch, 1);
    EXPECT_EQ(g_SystemLoadSwitch, 1);
    // The loop left this switch at 1, and it is a global that later tests share.
    g_SystemMenuLocked = 0;
}

TEST_F(StoryCommandsTest, AFlagOutsideZeroToNineIsLoggedAndIgnored)
{
    BYTE before[kSystemFlagCount];
    // The whole array is compared afterwards, so a write to a neighbouring flag would show as
    // well.
    std::memcpy(before, g_SystemFlags, sizeof before);
    for (int flag : {-1, 10, 1000000}) {
        _SetSystemFlag(flag, true);
        EXPECT_TRUE(OutputHas("_SetSystemFlag: error. flag(" + std::to_string(flag) + ")"));
    }
    EXPECT_EQ(std::memcmp(before, g_SystemFlags, sizeof before), 0);
}

TEST_F(StoryCommandsTest, RecordLogCommitsExactlyItsTextsAndKeepsTheMessageBeingBuilt)
{
    AddMessageLine("being built");
    _RecordLog("said", "ミナ", "v001", "face1");
    // Null texts are accepted. A record with neither text nor voice is dropped, and a name alone,
    // tried below, does not save it.
    _RecordLog(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(g_MessageLog.records.size(), 1u) << "the empty one is blank";
    const MessageRecord& record = g_MessageLog.records[0];
    EXPECT_EQ(record.lines, std::vector<std::string>({"said"}));
    EXPECT_EQ(record.name, "ミナ");
    EXPECT_EQ(record.voices, std::vector<std::string>({"v001"}));
    EXPECT_EQ(record.face, "face1");
    // The recorded message has its own texts and takes nothing from the message in progress.
    EXPECT_EQ(g_MessageLog.current.lines, std::vector<std::string>({"being built"}));
    _RecordLog(nullptr, "ミナ", nullptr, nullptr);
    EXPECT_EQ(g_MessageLog.records.size(), 1u);
    _RecordLog(nullptr, nullptr, "v002", nullptr);
    ASSERT_EQ(g_MessageLog.records.size(), 2u) << "a voice keeps a record without text";
    EXPECT_EQ(g_MessageLog.records[1].lines, std::vector<std::string>({""}));
}

TEST_F(StoryCommandsTest, TheBacklogDumpListsTheShownPageAndTheMessageBeingBuilt)
{
    DumpBacklog();
    EXPECT_TRUE(OutputHas("<none>"));
    // Five records are more than the page lists, so the numbering stops at "<back 4>".
    for (int i = 0; i < 5; ++i)
        g_MessageLog.records.push_back({"ミナ", "", {}, {"line " + std::to_string(i)}});
    g_MessageLog.current = MessageRecord{"ソラ", "face2", {"v1", "v2"}, {"first", "second"}};
    OpenBacklogAt(false);
    ClearOutput();
    DumpBacklog();
    // A second voice repeats its label, while a second text line is indented by the width of the
    // label.
    for (const char* line : {"<back 4>", "<back 1>", " msg   : line 4", "<new>", " name  : ソラ", " face  : face2",
                             " voice : v1", " voice : v2", " msg   : first", "         second"})
        EXPECT_TRUE(OutputHas(line)) << line;
    EXPECT_FALSE(OutputHas("<back 5>"));
    DeleteBacklogView();
}

TEST_F(StoryCommandsTest, DumpStateWritesTheSaveTheCallStackAndTheBacklog)
{
    CopySaveText(g_SaveData.header.title, "第一章");
    CopySaveText(g_SaveData.header.label, "scene2");
    DumpState();
    for (const char* line : {"AutoSave: 第一章", "label   : scene2", "CallStack: 0", "ScreenInfo", "<none>"})
        EXPECT_TRUE(OutputHas(line)) << line;
    // The save data is global and would carry this title and label into later tests.
    g_SaveData = SaveData{};
}

// Takes the place of the text drawing and discards it, so _text can run without a device.
class NoGlyphs final : public GlyphSink {
public:
    void DrawLine(int, int, D3DCOLOR, const char*) override {}
    void DrawRuby(int, int, D3DCOLOR, const char*) override {}
    void ClearText() override {}
};

TEST_F(StoryCommandsTest, AnUnprintableTextDumpsTheBacklog)
{
    NoGlyphs glyphs;
    SetMessageSinkOverride(&glyphs);
    g_MessageLog.records.push_back({"", "", {}, {"before"}});
    // The \a is a control character that cannot be printed. The text is refused, yet it is already
    // in the message being built when the backlog is dumped.
    EXPECT_FALSE(_text("bell\a"));
    EXPECT_TRUE(OutputHas("script:_text: warning. bell"));
    EXPECT_TRUE(OutputHas(" msg   : bell")) << "the record being built follows the warning";
    // The sink is a local object, so the override must be cleared before the test returns.
    SetMessageSinkOverride(nullptr);
}

} // namespace
