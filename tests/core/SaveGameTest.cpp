/*
 * Follows a game through saving and loading. PushGameData gathers the header, the script block and
 * the party block into record 0 (g_SaveData) or record 1 (g_SaveDataAlt), SaveToSlot writes a
 * record to a file, and LoadGameData checks both blocks before it touches the running game. Script
 * and party are fakes, and the call log shows what was asked of the script side and in which
 * order. Much of the testing is about failure: the old file, the record and the index must stay as
 * they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/files/DataPath.h"
#include "platform/os/Files.h"
#include "platform/win32/MessageBox.h"
#include "core/PartySaveServices.h"
#include "core/SaveFile.h"
#include "core/SaveGame.h"
#include "core/SaveSlots.h"
#include "tests/core/SaveFixture.h"

namespace {

// A party block of a fixed text; it can be told to fail writing.
class TextParty final : public PartySaveServices {
public:
    // Registers itself for its lifetime. As a member of the derived fixture it is gone, and
    // unregistered, before the base fixture's destructor resets the records.
    TextParty() { SetPartySaveServices(this); }
    ~TextParty() override { SetPartySaveServices(nullptr); }
    std::string block = "party";
    bool saveFails = false;
    std::string loaded;

    bool SaveParty(SaveData* save) override
    {
        if (saveFails)
            return false;
        AppendSaveData(save, block.data(), block.size());
        return true;
    }
    bool CheckParty(const BYTE* at, size_t size) override
    {
        // The whole rest of the data has to match, so a missing byte fails as much as a wrong one.
        return std::string(reinterpret_cast<const char*>(at), size) == block;
    }
    bool LoadParty(const BYTE* at, size_t size) override
    {
        loaded.assign(reinterpret_cast<const char*>(at), size);
        return true;
    }
};

class SaveGameTest : public SaveFixture {
protected:
    bool Called(const std::string& call) const { return std::count(calls.begin(), calls.end(), call) > 0; }
    TextParty party;
};

// A slot of -1 wraps in the unsigned sum and gives the command just below the table, which the
// range tests use.
constexpr UINT Save(int slot) { return kSaveCommandBase + static_cast<UINT>(slot); }
constexpr UINT Load(int slot) { return kLoadCommandBase + static_cast<UINT>(slot); }

TEST_F(SaveGameTest, PushFillsTheHeaderAndBothBlocks)
{
    ASSERT_EQ(PushGameData("first", "here", false, false, false, 0), kSaveDone);
    EXPECT_STREQ(g_SaveData.header.title, "first");
    EXPECT_STREQ(g_SaveData.header.script, "start"); // the fake's current script
    EXPECT_STREQ(g_SaveData.header.label, "here");
    ASSERT_EQ(g_SaveData.chunks.size(), 2u);
    // Each chunk is an offset and a length: the script block takes 8 + 4 = 12 bytes from 0, and
    // the 5 bytes of "party" follow at 12.
    EXPECT_EQ(g_SaveData.chunks[0], std::make_pair(0, 12));
    EXPECT_EQ(g_SaveData.chunks[1], std::make_pair(12, 5));
    EXPECT_FALSE(SlotFileExists(100)); // not written

    // "*", an empty title and an empty label keep the title and take the
    // current label.
    for (const char* title : {"*", "", "*other"}) {
        ASSERT_EQ(PushGameData(title, "", false, false, false, 0), kSaveDone) << title;
        EXPECT_STREQ(g_SaveData.header.title, "first") << title;
        EXPECT_STREQ(g_SaveData.header.label, "top") << title;
    }
}

TEST_F(SaveGameTest, ARefreshPushRenewsOnlyTheParty)
{
    ASSERT_EQ(PushGameData("t", "l", false, false, false, 0), kSaveDone);
    // Both sources change, but only the party may arrive: the expected data is the old 12-byte
    // script block followed by the new 6 bytes.
    script.payload = "changed";
    party.block = "PARTY2";
    calls.clear();
    // A null title asks for the refresh, unlike the empty title, which gathers both blocks again.
    ASSERT_EQ(PushGameData(nullptr, nullptr, false, false, false, 0), kSaveDone);
    EXPECT_FALSE(Called("SaveScriptData"));
    const std::vector<BYTE> expected = [] {
        std::vector<BYTE> bytes = BlockScript::Block("vars");
        bytes.insert(bytes.end(), {'P', 'A', 'R', 'T', 'Y', '2'});
        return bytes;
    }();
    EXPECT_EQ(g_SaveData.data, expected);
    EXPECT_STREQ(g_SaveData.header.title, "t");
}

TEST_F(SaveGameTest, AFailingBlockWriterWritesNothingAndKeepsTheRecord)
{
    // The third argument also writes the record to its slot, here 100, so there is a file to
    // compare with later.
    ASSERT_EQ(PushGameData("kept", "l", true, false, false, 0), kSaveDone);
    const std::string saved = SlotBytes(100);
    const SaveData before = g_SaveData;
    // Round 0 fails at the script block, round 1 at the party block that follows it in the data.
    // In round 1 the script half has succeeded, and the record must not keep it.
    for (int failing : {0, 1}) {
        script.saveFails = failing == 0;
        party.saveFails = failing == 1;
        EXPECT_EQ(PushGameData("new", "l", true, false, true, 0), kSaveBlockFailed) << failing;
        EXPECT_EQ(g_SaveData.data, before.data) << failing;
        EXPECT_STREQ(g_SaveData.header.title, "kept") << failing;
        EXPECT_EQ(SlotBytes(100), saved) << failing;
    }
}

TEST_F(SaveGameTest, RecordsWriteTheirSlots)
{
    EXPECT_EQ(PushGameData("auto", "l", true, true, false, 0), kSaveDone);
    EXPECT_TRUE(SlotFileExists(100));
    // Record 1 goes to slot 101 and leaves g_SaveData alone, where record 0 went to slot 100.
    EXPECT_EQ(PushGameData("suspend", "l", true, false, true, 1), kSaveDone);
    EXPECT_TRUE(SlotFileExists(101));
    EXPECT_STREQ(g_SaveDataAlt.header.title, "suspend");
    // The dungeon's automatic suspend: slot 101 as a record writes save201
    // and leaves the index alone.
    EXPECT_EQ(PushGameData("waiting", "_load", false, false, false, 101), kSaveDone);
    EXPECT_TRUE(SlotFileExists(201));
    EXPECT_STREQ(GetSaveSlot(101).header.title, "suspend");
    EXPECT_TRUE(s_boxes.empty()); // slots 100 and 101 are quiet
}

TEST_F(SaveGameTest, SavingOverAPresentSlot)
{
    WriteSlot(7, "old");
    const std::string old = SlotBytes(7);
    ASSERT_EQ(PushGameData("new", "l", false, false, false, 0), kSaveDone);

    // The second argument allows message boxes and the third forces the write. With neither, a
    // present slot cannot be asked about, so the save counts as cancelled.
    EXPECT_EQ(SaveToSlot(Save(7), false, false), kSaveCancelled); // quiet, not forced
    EXPECT_EQ(SlotBytes(7), old);
    s_answer = IDCANCEL;
    EXPECT_EQ(SaveToSlot(Save(7), true, false), kSaveCancelled);
    EXPECT_EQ(SlotBytes(7), old);
    // One box from two attempts: the quiet one showed nothing.
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "確認: 『new』を\r\n『old』に\r\n上書き保存します。よろしいですか？");

    s_answer = IDOK;
    EXPECT_EQ(SaveToSlot(Save(7), true, false), kSaveDone);
    // The question comes up again before the write, so the report is the last box and not the only
    // one.
    EXPECT_EQ(s_boxes.back(), "お知らせ: " + SavedMessage(g_SaveData));
    EXPECT_NE(s_boxes.back().find("『new』の時点"), std::string::npos);
    EXPECT_STREQ(GetSaveSlot(7).header.title, "new");
    EXPECT_EQ(SaveToSlot(Save(8), false, false), kSaveDone); // an empty slot needs no question
}

TEST_F(SaveGameTest, CommandsOutsideTheTablesAreRefused)
{
    ASSERT_EQ(PushGameData("t", "l", false, false, false, 0), kSaveDone);
    // The slots end at 101, so -1 and 102 lie just outside the table. Load(0) is a valid command
    // of the other table, and saving must not take it for its own; the loop below turns this
    // round.
    for (UINT command : {Load(0), Save(-1), Save(102), 40000u})
        EXPECT_EQ(SaveToSlot(command, true, true), kSaveNoSuchCommand) << command;
    for (UINT command : {Save(0), Load(-1), Load(102), 40000u})
        EXPECT_EQ(LoadGameData(command, true), kSaveNoSuchCommand) << command;
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(SaveGameTest, AnEmptyRecordIsNeverWrittenOverASave)
{
    WriteSlot(2, "kept");
    const std::string old = SlotBytes(2);
    // Nothing has been pushed, so the record is empty. Even a forced save refuses it and leaves
    // the file as it was.
    EXPECT_EQ(SaveToSlot(Save(2), false, true), kSaveWriteFailed);
    EXPECT_EQ(SlotBytes(2), old);
}

// Whatever step of the write fails, the slot keeps the save it had, the
// failure is reported (also on the quiet slots) and the index is unchanged.
TEST_F(SaveGameTest, AFailedWriteKeepsTheOldSave)
{
    using platform::WriteStep;
    for (int slot : {5, 100, 101}) {
        // Slot 101 is saved from record 1, so the push has to fill that one or the save would
        // write something else.
        const int record = slot == 101 ? 1 : 0;
        script.payload = "old vars";
        ASSERT_EQ(PushGameData("old", "l", false, false, false, record), kSaveDone);
        ASSERT_EQ(SaveToSlot(Save(slot), false, true), kSaveDone);
        const std::string old = SlotBytes(slot);
        script.payload = "new vars";
        ASSERT_EQ(PushGameData("new", "l", false, false, false, record), kSaveDone);
        // A fault at kRename comes after the new bytes have been written, yet the slot must still
        // hold the old ones.
        for (WriteStep step : {WriteStep::kOpen, WriteStep::kWrite, WriteStep::kFlush, WriteStep::kRename}) {
            platform::SetWriteFaultForTesting(step);
            s_boxes.clear();
            EXPECT_EQ(SaveToSlot(Save(slot), true, true), kSaveWriteFailed) << slot << " " << int(step);
            // Cleared at once, so the fault hits this one save and not the setup of the next slot.
            platform::SetWriteFaultForTesting(WriteStep::kNone);
            EXPECT_EQ(SlotBytes(slot), old) << slot << " " << int(step);
            EXPECT_STREQ(GetSaveSlot(slot).header.title, "old") << slot;
            // Only the ordinary slot 5 shows a box; for 100 and 101 the result code is the whole
            // report.
            const std::vector<std::string> expected =
                slot < 100 ? std::vector<std::string>{"警告！: ゲームデータの保存に失敗しました。"} : std::vector<std::string>{};
            EXPECT_EQ(s_boxes, expected) << slot;
        }
        // Loading shows that the old file is still complete, script block included.
        ASSERT_EQ(LoadGameData(Load(slot), false), kSaveDone) << slot;
        EXPECT_EQ(script.loaded, "old vars") << slot;
    }
}

TEST_F(SaveGameTest, LoadingResumesTheSavedGame)
{
    WriteSlot(4, "four", "saved vars");
    calls.clear();
    ASSERT_EQ(LoadGameData(Load(4), true), kSaveBlockFailed); // the fixture's slot has no party block
    EXPECT_TRUE(calls.empty());                               // nothing of the game was touched

    ASSERT_EQ(PushGameData("four", "resume", false, false, false, 0), kSaveDone);
    ASSERT_EQ(SaveToSlot(Save(4), false, true), kSaveDone);
    // Wiped so that whatever the record holds after the load can only have come from the file.
    g_SaveData = SaveData{};
    calls.clear();
    ASSERT_EQ(LoadGameData(Load(4), true), kSaveDone);
    const std::string run = std::string("RunScriptAtLabel(") + MakeDataPath(kAssetScript, "start") + ",resume,1)";
    // The whole log is compared, so the order counts too: reset, then the script's data, then the
    // run at the saved label.
    EXPECT_EQ(calls, (CallLog{"ResetAdv", "LoadScriptData", run}));
    EXPECT_EQ(script.loaded, "vars");
    EXPECT_EQ(party.loaded, "party");
    EXPECT_STREQ(g_SaveData.header.title, "four");
    EXPECT_TRUE(g_SaveData.chunks.empty());

    // After a load the refresh push finds no blocks and pushes both again.
    calls.clear();
    ASSERT_EQ(PushGameData(nullptr, nullptr, false, false, false, 0), kSaveDone);
    EXPECT_EQ(calls, CallLog{"SaveScriptData"});
    EXPECT_EQ(g_SaveData.chunks.size(), 2u);
}

TEST_F(SaveGameTest, ADamagedSaveLeavesTheRunningGameAlone)
{
    ASSERT_EQ(PushGameData("running", "l", false, false, false, 0), kSaveDone);
    const SaveData running = g_SaveData;
    // The script block cut short states 0x20 = 32 bytes but has 12. The other two state 0x0c = 12
    // correctly, followed by five wrong bytes or by nothing. The strings contain NULs, so their
    // lengths are given.
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"no data", ""},
        {"script block cut", std::string("SCRB\x20\0\0\0vars", 12)},
        {"party block wrong", std::string("SCRB\x0c\0\0\0varsPARTX", 17)},
        {"party block missing", std::string("SCRB\x0c\0\0\0vars", 12)},
    };
    for (const auto& c : cases) {
        SaveData bad;
        CopySaveText(bad.header.title, "bad");
        AppendSaveData(&bad, c.data.data(), c.data.size());
        // Written directly, as PushGameData would only build a well-formed pair of blocks.
        ASSERT_TRUE(WriteSaveFile(bad, SaveSlotPath(9).c_str()));
        calls.clear();
        EXPECT_EQ(LoadGameData(Load(9), true), kSaveBlockFailed) << c.name;
        // No ResetAdv in the log: both blocks are checked before the running game is given up.
        EXPECT_TRUE(calls.empty()) << c.name;
        EXPECT_STREQ(g_SaveData.header.title, "running") << c.name;
        EXPECT_EQ(g_SaveData.data, running.data) << c.name;
    }
    // Damaged blocks are reported by the result alone, even with the interactive flag set.
    EXPECT_TRUE(s_boxes.empty());

    // An unreadable file: result 1 and the message when interactive.
    EXPECT_EQ(LoadGameData(Load(11), true), kSaveReadFailed);
    EXPECT_EQ(s_boxes, std::vector<std::string>{"警告！: ゲームデータのロードに失敗しました。"});
    EXPECT_EQ(LoadGameData(Load(11), false), kSaveReadFailed);
    EXPECT_EQ(s_boxes.size(), 1u);
}

TEST_F(SaveGameTest, TheSuspendSlotCyclesThroughItsWaitingCopy)
{
    // The dungeon's suspend writes save201; the next start moves it in place.
    ASSERT_EQ(PushGameData("suspended", "_load", false, false, false, 101), kSaveDone);
    ASSERT_TRUE(SlotFileExists(201));
    // The whole file is kept for comparison, as the slot has to be moved and not saved anew.
    const std::string bytes = SlotBytes(201);
    EXPECT_TRUE(RecoverSaveSlot());
    EXPECT_FALSE(SlotFileExists(201));
    EXPECT_EQ(SlotBytes(101), bytes);
    EXPECT_TRUE(GetSaveSlot(101).present);

    // Loading it moves it back to wait for the next start.
    ASSERT_EQ(LoadGameData(Load(101), false), kSaveDone);
    EXPECT_FALSE(SlotFileExists(101));
    EXPECT_EQ(SlotBytes(201), bytes);
    EXPECT_FALSE(GetSaveSlot(101).present);

    // A newer save101 wins over the waiting copy.
    ASSERT_EQ(PushGameData("newer", "l", true, false, true, 1), kSaveDone);
    const std::string newer = SlotBytes(101);
    // Succeeds as well when there is nothing to move: slot 101 is taken, so the waiting copy stays
    // where it is.
    EXPECT_TRUE(RecoverSaveSlot());
    EXPECT_EQ(SlotBytes(101), newer);
    EXPECT_TRUE(SlotFileExists(201));
}

} // namespace
