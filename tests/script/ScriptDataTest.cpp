/*
 * Checks the block that holds the script variables in a save, both the bytes written and what
 * reading accepts. SetVar and SetVarF fill the live store, SaveVar or SaveScriptData turns it into
 * bytes, and Script::SetData or LoadScriptData reads them back. Block and Entry build such bytes
 * by hand, so that a test can give a header that disagrees with its contents. Reading either
 * replaces the whole store or leaves it untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptData.h"
#include "script/ScriptRunner.h"
#include "script/VariableStore.h"
#include "core/GameMode.h"
#include "tests/script/ScriptFixture.h"

namespace {

using namespace std::string_literals;
using Bytes = std::vector<BYTE>;

class ScriptDataTest : public ScriptFixture {
protected:
    Bytes Saved()
    {
        SaveData save;
        EXPECT_TRUE(SaveVar(&save));
        return save.data;
    }
};

// Builds a block: four magic bytes, then version and length as little-endian 32-bit numbers, then
// the entries. The length counts the 12 header bytes too, so one entry named "a" gives 12 + 1 + 1
// + 8 = 22. A `size` other than 0 is written in its place, which lets a test state a false length.
Bytes Block(const std::string& entries, uint32_t version = 1, uint32_t size = 0)
{
    const uint32_t length = size != 0 ? size : static_cast<uint32_t>(12 + entries.size());
    Bytes block = {'S', 'C', 'R', ' '};
    for (uint32_t value : {version, length})
        for (int i = 0; i < 4; ++i)
            block.push_back(static_cast<BYTE>(value >> (8 * i)));
    block.insert(block.end(), entries.begin(), entries.end());
    return block;
}

// One entry: the name, its NUL and the 8 value bytes (given as a string of 8).
std::string Entry(const std::string& name, const std::string& value) { return name + std::string(1, '\0') + value; }

// The length 0x20 is 12 + 10 + 10. "a" comes first although it was set last. Its value is the
// double 1.0, while "b" holds the integer 2 in its low four bytes with the rest zero.
TEST_F(ScriptDataTest, TheBlockListsEveryVariableInByteOrder)
{
    SetVar("b", 2);
    SetVarF("a", 1.0);
    const Bytes expected = {0x53, 0x43, 0x52, 0x20, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,
                            0x00, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,
                            0x62, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Saved(), expected);
}

TEST_F(ScriptDataTest, AnEmptyStoreIsAHeaderAlone)
{
    EXPECT_EQ(Saved(), Block(""));
}

TEST_F(ScriptDataTest, TheBlockIsAppendedBehindWhatTheSaveHolds)
{
    SetVar("v", 1);
    SaveData save;
    save.data = {9, 9};
    EXPECT_FALSE(SaveScriptData(&save)); // no story runs: nothing written
    EXPECT_EQ(save.data.size(), 2u);

    // One entry on the mode stack is enough for SaveScriptData to write; with the stack empty it
    // returned false above.
    g_ModeStack.push_back(MODE_NONE);
    EXPECT_TRUE(SaveScriptData(&save));
    Bytes expected = {9, 9};
    const Bytes block = Saved();
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(save.data, expected);
}

TEST_F(ScriptDataTest, ABlockReadsBackIntoTheStore)
{
    SetVar("one", 1);
    SetVarF("half", 0.5);
    SetVar("表", -7);
    const Bytes block = Saved();
    const VariableStore::Entries saved = g_ScriptVars.GetEntries();

    VariableStore store;
    size_t blockSize = 0;
    ASSERT_TRUE(Script::SetData(&store, block.data(), block.size(), &blockSize));
    EXPECT_EQ(blockSize, block.size());
    ASSERT_EQ(store.GetEntries().size(), saved.size());
    // Comparing the raw bits covers integers and doubles alike, without knowing which kind a
    // variable holds.
    for (const auto& [name, value] : saved)
        EXPECT_EQ(store.GetEntries().at(name).bits, value.bits) << name;
}

TEST_F(ScriptDataTest, SoundBlocksLoad)
{
    struct Case {
        const char* what;
        Bytes block;
        size_t variables;
        int32_t firstA;
    };
    // The `s` suffix keeps the zero bytes of the values; as plain C strings they would end at the
    // first one.
    const Case cases[] = {
        {"header alone", Block(""), 0, 0},
        {"a name twice keeps the first", Block(Entry("a", "\x01\0\0\0\0\0\0\0"s) + Entry("a", "\x02\0\0\0\0\0\0\0"s)), 1, 1},
        {"version 2", Block(Entry("a", "\x05\0\0\0\0\0\0\0"s), 2), 1, 5},
        {"an empty name", Block(Entry("", "\0\0\0\0\0\0\0\0"s)), 1, 0},
    };
    for (const Case& c : cases) {
        VariableStore store;
        // At creates a variable that is not there yet. The count below shows that loading removed
        // it.
        store.At("old");
        EXPECT_TRUE(Script::SetData(&store, c.block.data(), c.block.size())) << c.what;
        EXPECT_EQ(store.GetEntries().size(), c.variables) << c.what;
        // 0 means that no value is checked, as in the cases without a variable "a".
        if (c.firstA != 0) {
            EXPECT_EQ(store.At("a").Int(), c.firstA) << c.what;
        }
    }
}

TEST_F(ScriptDataTest, DamagedBlocksLeaveTheStoreAsItWas)
{
    Bytes wrongMagic = Block(Entry("a", std::string(8, '\0')));
    wrongMagic[3] = '!';
    const std::string entry = Entry("a", std::string(8, '\1'));
    struct Case {
        const char* what;
        Bytes block;
    };
    // Each block breaks one rule. The length beyond the data is 23 with 22 bytes present, and
    // adding 16 or more to the one near 4 GB would wrap round to a small number in 32 bits.
    const Case cases[] = {
        {"wrong magic", wrongMagic},
        {"shorter than a header", Bytes{'S', 'C', 'R', ' ', 1, 0, 0, 0}},
        {"length beyond the data", Block(entry, 1, 12 + static_cast<uint32_t>(entry.size()) + 1)},
        {"length inside the header", Block(entry, 1, 11)},
        {"length near 4 GB", Block(entry, 1, 0xFFFFFFF0u)},
        {"name without its NUL", Block("abc")},
        {"value cut short", Block(Entry("a", "\1\2\3"))},
    };
    for (const Case& c : cases) {
        VariableStore store;
        store.At("kept").SetInt(4);
        ClearOutput();
        EXPECT_FALSE(Script::SetData(&store, c.block.data(), c.block.size())) << c.what;
        EXPECT_TRUE(OutputHas("Script::SetData: ")) << c.what;
        // A loader that stored entries as it read them could leave "a" behind, and the count would
        // show it.
        ASSERT_EQ(store.GetEntries().size(), 1u) << c.what;
        EXPECT_EQ(store.At("kept").Int(), 4) << c.what;
    }
}

// The result points just behind the block, where the next reader of the save starts. The old modes
// and cancel labels are dropped, and MusicNo ends as 0 although the block holds 5, so it is
// cleared after the variables are read.
TEST_F(ScriptDataTest, LoadingASaveRestartsTheStoryAtOneLevel)
{
    SetVar("MusicNo", 5);
    const Bytes block = Saved();
    Bytes save = block;
    save.push_back(0xAA); // the party block follows
    g_ModeStack = {MODE_BATTLE, MODE_ADV};
    g_CancelLabels = {"a", "b"};
    g_GameMode = MODE_TITLE;

    EXPECT_EQ(LoadScriptData(save.data(), save.size()), save.data() + block.size());
    EXPECT_EQ(g_ModeStack, std::deque<int>({MODE_NONE}));
    EXPECT_TRUE(g_CancelLabels.empty());
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_EQ(GetVar("MusicNo"), 0);
}

// The entry "x" has no NUL, so the block is rejected. A null result comes with the variables and
// the game mode as they were.
TEST_F(ScriptDataTest, ADamagedSaveKeepsTheLiveVariables)
{
    SetVar("live", 1);
    const Bytes damaged = Block("x");
    g_GameMode = MODE_TITLE;
    EXPECT_EQ(LoadScriptData(damaged.data(), damaged.size()), nullptr);
    EXPECT_TRUE(OutputHas("script:LoadScriptData: error. Script::SetData\r\n"));
    EXPECT_EQ(GetVar("live"), 1);
    EXPECT_EQ(g_GameMode, MODE_TITLE);
}

} // namespace
