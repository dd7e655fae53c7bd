/*
 * Checks which slot numbers the scripts' save and load functions accept. _SaveGameFile and
 * _LoadGameFile post a command to the main window, here a test window put into g_MainWindow, and
 * the tests read the commands from its queue. _LoadGameData reads the slot itself, so that test
 * looks at the calls made to the fake script services.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Messages.h"
#include "shell/MainWindow.h"
#include "core/SaveFile.h"
#include "core/SaveSlots.h"
#include "shell/menus/ScriptSaveFunctions.h"
#include "tests/support/DataFolders.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/TestWindow.h"

namespace {

class ScriptSaveFunctionsTest : public testing::Test {
protected:
    void SetUp() override { g_MainWindow = window.Handle(); }
    void TearDown() override { g_MainWindow = nullptr; }

    // The commands posted to the main window.
    std::vector<WPARAM> PostedCommands()
    {
        // Empties the queue as it collects, so each call returns what was posted since the last
        // one.
        std::vector<WPARAM> commands;
        MSG message;
        while (PeekMessageA(&message, window.Handle(), 0, 0, PM_REMOVE))
            if (message.message == WM_COMMAND)
                commands.push_back(message.wParam);
        return commands;
    }

    DataFolders folders;
    TestWindow window;
    CallLog calls;
    FakeScriptServices script{calls};
};

// A slot outside a command table would be another command (a load of slot
// 200 is the save of slot 0), so it is refused.
TEST_F(ScriptSaveFunctionsTest, SlotCommandsStayInTheirTables)
{
    LogCapture log;
    for (int slot : {-1, 0, 99, 100, 200})
        _SaveGameFile(slot);
    // A save posts 40400 + slot: 0 gives 40400 and 99 gives 40499. The other three slots post
    // nothing.
    EXPECT_EQ(PostedCommands(), (std::vector<WPARAM>{40400, 40499}));
    for (int slot : {-1, 0, 101, 102, 200})
        _LoadGameFile(slot);
    // A load posts 40200 + slot, and its table goes on to slot 101, which gives 40301.
    EXPECT_EQ(PostedCommands(), (std::vector<WPARAM>{40200, 40301}));
    EXPECT_TRUE(log.Contains("_SaveGameFile: slot 200 is not one of 0..99"));
    EXPECT_TRUE(log.Contains("_LoadGameFile: slot 200 is not one of 0..101"));
}

TEST_F(ScriptSaveFunctionsTest, LoadGameDataTakesANegativeSlotAsTheSystemSave)
{
    SaveData record;
    AppendSaveData(&record, "scr", 3);
    // Slot 100 is the one file in the folder, so a later script check must come from reading it.
    ASSERT_TRUE(WriteSaveFile(record, SaveSlotPath(100).c_str()));
    ScanSaveSlots(nullptr, true);
    _LoadGameData(101, false);
    EXPECT_TRUE(calls.empty()); // over 100: nothing
    _LoadGameData(-5, false);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "CheckScriptData"); // slot 100 was read
}

} // namespace
