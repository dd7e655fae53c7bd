#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files/DataPath.h"
#include "script/ScriptEngineServices.h"
#include "script/ScriptError.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/VariableStore.h"
#include "core/SaveFile.h"
#include "core/SaveGame.h"
#include "core/SaveSlots.h"
#include "tests/script/ScriptFixture.h"

namespace {

// A script with the labels "top" and "wait"; entering one notes it.
std::string LabelledScript(const std::string& id)
{
    return "function _" + id + "_jump_(label) SetVar('entered_' .. label, 1) end\n"
           "function _" + id + "_loop_(label) end\n"
           "function _" + id + "_exist_(label) return label == 'top' or label == 'wait' end\n";
}

// A game running in the script "start" at "top", with one variable set, and
// a save of it that resumes at "wait".
class SaveResumeTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        SetScriptServices(&services);
        WriteScript("_global", "function reload() end");
        WriteScript("start", LabelledScript("start"));
        // Two folders up from the script folder: what a save naming
        // "..\..\x" would run, with every library a script can have.
        folder.Write("x.scb", "SetVar('escaped', 1)\n" + LabelledScript("x"));
        const std::string start = MakeDataPath(kAssetScript, "start");
        ASSERT_EQ(RunScriptAtLabel(start.c_str(), "top", 1), 1) << Output();
        SetVar("Marker", 7);
        ASSERT_EQ(PushGameData("running", "wait", false, false, false, 0), kSaveDone);
        saved = g_SaveData;
    }
    void TearDown() override
    {
        g_SaveData = SaveData{};
        SetScriptServices(nullptr);
        ScriptFixture::TearDown();
    }

    // Writes the save to the slot's file, resuming at that script and label;
    // its bytes.
    std::string WriteSlot(int slot, const char* script, const char* label)
    {
        SaveData record = saved;
        CopySaveText(record.header.script, script);
        CopySaveText(record.header.label, label);
        EXPECT_TRUE(WriteSaveFile(record, SaveSlotPath(slot).c_str()));
        return folder.Read(SlotFile(slot));
    }
    static std::string SlotFile(int slot) { return "data/SorawataWorks/Tamaro/save/save" + std::to_string(slot) + ".dat"; }

    ScriptEngineServices services;
    SaveData saved;
};

TEST_F(SaveResumeTest, ASaveThatCannotResumeIsRefusedAndTheGameGoesOn)
{
    const struct {
        const char* name;
        const char* script;
        const char* label;
        const char* logged;
    } cases[] = {
        {"outside the script folder", "..\\..\\x", "top", "refused script name. ..\\..\\x"},
        {"a drive", "c:x", "top", "refused script name. c:x"},
        {"no script name", "", "top", "refused script name."},
        {"a missing script", "absent", "top", "script is not found."},
        {"a missing label", "start", "nowhere", "no label [nowhere] in script start"},
    };
    for (const auto& c : cases) {
        for (int slot : {3, 101}) {
            const std::string bytes = WriteSlot(slot, c.script, c.label);
            ClearOutput();
            EXPECT_EQ(LoadGameData(kLoadCommandBase + static_cast<UINT>(slot), false), kSaveReadFailed) << c.name;
            EXPECT_TRUE(OutputHas(c.logged)) << c.name;
            EXPECT_EQ(folder.Read(SlotFile(slot)), bytes) << c.name << " " << slot;
            EXPECT_FALSE(std::filesystem::exists(folder.File(SlotFile(201)))) << c.name << ": the suspend save is kept";
            EXPECT_EQ(GetVar("escaped"), 0) << c.name;
            EXPECT_EQ(GetVar("Marker"), 7) << c.name;
            EXPECT_STREQ(g_SaveData.header.title, "running") << c.name;
            ASSERT_NE(g_ScriptManager->TopFrame(), nullptr) << c.name;
            EXPECT_EQ(g_ScriptManager->TopFrame()->label, "top") << c.name;
            EXPECT_EQ(ScriptErrorCount, 0) << c.name << ": the story goes on";
        }
    }

    // The same save at a label that exists resumes there.
    WriteSlot(3, "start", "wait");
    EXPECT_EQ(LoadGameData(kLoadCommandBase + 3, false), kSaveDone);
    EXPECT_EQ(g_ScriptManager->TopFrame()->label, "wait");
    EXPECT_EQ(GetVar("entered_wait"), 1);
}

} // namespace
