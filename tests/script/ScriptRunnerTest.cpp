/*
 * Checks how scripts are started, called and returned from, and how the global game mode follows
 * them. SetUp writes small Lua scripts whose loop answers come from a Lua table, so a test fills
 * that table through Run and then lets RunScript act on it. A call made from another mode saves
 * that mode on g_ModeStack, and the matching return takes it off again. The later tests turn to
 * the accessors and to saving and restoring script variables, with a services object between the
 * save record and the variable store.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/files/DataPath.h"
#include "script/ScriptAccessors.h"
#include "script/ScriptEngineServices.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/VariableStore.h"
#include "script/ScriptData.h"
#include "core/GameMode.h"
#include "core/SaveFile.h"
#include "core/SystemData.h"
#include "tests/script/ScriptFixture.h"

namespace {

// A script whose loop answers what the global `answers` holds for its label.
std::string AnsweringScript(const std::string& id)
{
    // Jump appends to entered, so a test can see which labels were entered. Loop returns up to
    // three values stored under a key such as 'menu:top', for example {'r'} to return to the
    // caller; with no entry it returns nothing and the script waits.
    return "answers = answers or {}\n"
           "function _" + id + "_jump_(label) entered = (entered or '') .. '" + id + ":' .. label .. ' ' end\n"
           "function _" + id + "_loop_(label) local a = answers['" + id + ":' .. label] if a then return a[1], a[2], a[3] end end\n"
           "function _" + id + "_exist_(label) return label == 'top' end\n";
}

class ScriptRunnerTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // reload counts its own runs, which is how a second load of _global would show.
        WriteScript("_global", "function reload() SetVar('reloaded', GetVar('reloaded') + 1) end");
        for (const char* id : {"start", "menu", "sub"})
            WriteScript(id, AnsweringScript(id));
    }

    void Run(const std::string& chunk)
    {
        // ASSERT leaves only this helper when the chunk fails; the calling test goes on.
        ASSERT_TRUE(g_ScriptManager->ExecBuffer(chunk.data(), chunk.size(), "test", nullptr, 0, nullptr));
    }

    std::deque<int> Modes() const { return g_ModeStack; }
};

TEST_F(ScriptRunnerTest, StartingLoadsGlobalAndCallsReloadOnce)
{
    EXPECT_TRUE(StartScriptManager());
    // The second start succeeds without running reload again, so the counter stays at 1.
    EXPECT_TRUE(StartScriptManager());
    EXPECT_EQ(GetVar("reloaded"), 1);
    ReleaseScript();
    EXPECT_EQ(g_ScriptManager, nullptr);
    EXPECT_TRUE(g_ScriptVars.GetEntries().empty());
}

TEST_F(ScriptRunnerTest, ACallFromAnotherModeReturnsToIt)
{
    g_GameMode = MODE_BATTLE;
    EXPECT_EQ(RunMenuScriptAtLabel("script\\menu.scb", "top", 1), 1);
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_EQ(Modes(), std::deque<int>({MODE_BATTLE}));

    // 'r' drops the menu frame, which takes BATTLE off the mode stack and removes the frame's
    // cancel label.
    Run("answers['menu:top'] = {'r'}");
    EXPECT_TRUE(g_ScriptManager->RunScript());
    EXPECT_EQ(g_GameMode, MODE_BATTLE);
    EXPECT_TRUE(Modes().empty());
    EXPECT_TRUE(g_CancelLabels.empty());
}

TEST_F(ScriptRunnerTest, NestedCallsRestoreTheirModesInTurn)
{
    g_GameMode = MODE_BATTLE;
    RunMenuScriptAtLabel("script\\menu.scb", "top", 1);
    Run("answers['menu:top'] = {'c', 'sub', 'top'} answers['sub:top'] = {'r'}");
    // With its entry removed, menu has no answer, so the run stops there once sub has returned
    // into it.
    Run("answers['menu:top'] = nil");
    RunMenuScriptAtLabel("script\\sub.scb", "top", 1);
    // The mode saved last is at the back: the return from sub restores ADV, the return from menu
    // restores BATTLE.
    EXPECT_EQ(Modes(), std::deque<int>({MODE_BATTLE, MODE_ADV}));
    EXPECT_EQ(g_CancelLabels.size(), 2u);

    // sub returns into menu (story mode), which waits.
    EXPECT_TRUE(g_ScriptManager->RunScript());
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_EQ(Modes(), std::deque<int>({MODE_BATTLE}));

    Run("answers['menu:top'] = {'r'}");
    EXPECT_TRUE(g_ScriptManager->RunScript());
    EXPECT_EQ(g_GameMode, MODE_BATTLE);
}

TEST_F(ScriptRunnerTest, AReturnIntoAnotherModeStopsTheRun)
{
    RunScriptAtLabel("script\\start.scb", "top", 1); // from MODE_NONE
    g_GameMode = MODE_BATTLE;
    RunMenuScriptAtLabel("script\\menu.scb", "top", 1);
    // entered is emptied after both jumps have written to it, so text found later could only come
    // from the return.
    Run("entered = '' answers['menu:top'] = {'r'}");
    EXPECT_TRUE(g_ScriptManager->RunScript());
    EXPECT_EQ(g_GameMode, MODE_BATTLE);
    EXPECT_STREQ(GetScriptName(), "start");
    EXPECT_EQ(Evaluate(*g_ScriptManager, "return entered").text, ""); // start was not entered again
}

TEST_F(ScriptRunnerTest, TheEventHandlerAnswersReturnsByMode)
{
    struct Case {
        int event;
        int mode;
        int answer;
    };
    // A return is answered with 1 in ADV but with 0 in TITLE, while the other three events get 1
    // even in TITLE.
    const Case cases[] = {
        {kScriptReturned, MODE_ADV, 1}, {kScriptReturned, MODE_TITLE, 0}, {kScriptExchanged, MODE_TITLE, 1},
        {kScriptCalled, MODE_TITLE, 1}, {kScriptJumped, MODE_TITLE, 1},
    };
    for (const Case& c : cases) {
        g_GameMode = c.mode;
        EXPECT_EQ(OnScriptEvent(nullptr, c.event, 0, nullptr), c.answer) << c.event;
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_TRUE(Modes().empty());
    }
    OnScriptEvent(nullptr, kScriptFrameDropped, 0, nullptr); // nothing to restore
    EXPECT_EQ(g_GameMode, MODE_TITLE);
}

TEST_F(ScriptRunnerTest, RunningTheCurrentScriptNeedsOne)
{
    // A null path means the script on top of the stack. With none there the call gives 0, although
    // the manager exists afterwards.
    EXPECT_EQ(RunScriptAtLabel(nullptr, "top", 1), 0);
    EXPECT_NE(g_ScriptManager, nullptr);
    EXPECT_TRUE(IsScriptStackEmpty());

    EXPECT_EQ(RunScriptAtLabel("script\\start.scb", "top", 1), 1);
    EXPECT_EQ(RunScriptAtLabel(nullptr, "other", 1), 1); // the name resolves to its path
    EXPECT_STREQ(GetScriptLabel(), "other");
    EXPECT_EQ(g_ScriptManager->TopFrame()->path, MakeDataPath(kAssetScript, "start"));
    EXPECT_EQ(RunMenuScriptAtLabel(nullptr, "again", 1), 1);
    // Two frames: running start a second time replaced its frame, and the menu call pushed a new
    // one on top.
    EXPECT_EQ(g_ScriptManager->Frames().size(), 2u);
}

TEST_F(ScriptRunnerTest, AccessorsWithoutAManager)
{
    EXPECT_TRUE(IsScriptStackEmpty());
    EXPECT_EQ(GetScriptName(), nullptr);
    EXPECT_EQ(GetScriptLabel(), nullptr);
    // SetUp has written this script and its label, but without a manager the answer is still
    // false.
    EXPECT_FALSE(IsScriptLabelExist("script\\start.scb", "top"));

    RunScriptAtLabel("script\\start.scb", "top", 1);
    EXPECT_TRUE(IsScriptLabelExist(nullptr, "top"));
    EXPECT_FALSE(IsScriptLabelExist(nullptr, "none"));
}

TEST_F(ScriptRunnerTest, InitVarEmptiesTheVariables)
{
    SetVar("old", 1);
    EXPECT_FALSE(_InitVar(true)); // there is no system save yet
    EXPECT_NE(g_ScriptManager, nullptr);
    // count looks without touching the store; GetVar would create the missing name.
    EXPECT_EQ(g_ScriptVars.GetEntries().count("old"), 0u);
}

TEST_F(ScriptRunnerTest, TheServicesReadAPrivateCopyOfABlock)
{
    SetVar("SystemFlag", 3);
    SaveData save;
    g_ModeStack.push_back(MODE_NONE);
    ScriptEngineServices services;
    ASSERT_TRUE(services.SaveScriptData(&save));
    SetVar("SystemFlag", 0);

    ScriptVariableCopy copy;
    ASSERT_TRUE(services.SetData(&copy, save.data.data(), save.data.size()));
    EXPECT_EQ(copy.at("SystemFlag"), 3u);
    EXPECT_EQ(GetVar("SystemFlag"), 0); // the live store is untouched
    // The copy holds 64 raw bits. An integer sits in the low half, so the high half is passed as
    // 0.
    services.SetVarRaw("SystemFlag", static_cast<int32_t>(copy["SystemFlag"]), 0);
    EXPECT_EQ(GetVar("SystemFlag"), 3);
}

} // namespace

namespace {

TEST_F(ScriptRunnerTest, InitVarRestoresTheSystemVariablesOfSave100)
{
    ScriptEngineServices services;
    SetScriptServices(&services);
    g_ModeStack.push_back(MODE_NONE);
    const struct {
        const char* name;
        int value;
    } saved[] = {{"SystemFlag", 5}, {"CompleteFlag", 6}, {"MazeClear", 7}, {"MazeID", 8}, {"Story", 9}};
    for (const auto& variable : saved)
        SetVar(variable.name, variable.value);
    SaveData record;
    ASSERT_TRUE(SaveScriptData(&record));
    ASSERT_TRUE(WriteSaveFile(record, SaveSlotPath(100).c_str()));

    EXPECT_TRUE(_InitVar(true));
    // Story was saved as 9 but is not restored with the system variables, so it reads as 0.
    for (const auto& variable : saved)
        EXPECT_EQ(GetVar(variable.name), std::string(variable.name) == "Story" ? 0 : variable.value) << variable.name;

    // A damaged block changes nothing.
    SetVar("SystemFlag", 1);
    // Three bytes are cut off the block. The live value 1 differs from the saved 5, so a partly
    // applied block would show.
    record.data.resize(record.data.size() - 3);
    ASSERT_TRUE(WriteSaveFile(record, SaveSlotPath(100).c_str()));
    EXPECT_FALSE(LoadSystemData());
    EXPECT_EQ(GetVar("SystemFlag"), 1);
    // services is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetScriptServices(nullptr);
}

} // namespace
