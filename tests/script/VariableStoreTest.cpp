/*
 * Checks the store behind the script variables and the text expansion that reads from it. A
 * variable is 64 raw bits under a name; GetVar and GetVarF are two views of those bits, and
 * neither converts. GetGlobalWord replaces "#" marks in a text with the variables Result and Code.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "script/GlobalWord.h"
#include "script/VariableStore.h"
#include "tests/script/ScriptFixture.h"

namespace {

using VariableStoreTest = ScriptFixture;

// Copying the bytes is the defined way to see a double's bits; a pointer cast would break the
// aliasing rules.
uint64_t BitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(VariableStoreTest, ReadingANameCreatesItAsZero)
{
    EXPECT_EQ(GetVar("new"), 0);
    ASSERT_EQ(g_ScriptVars.GetEntries().count("new"), 1u);
    EXPECT_EQ(g_ScriptVars.GetEntries().at("new").bits, 0u);
    EXPECT_EQ(GetVarF("other"), 0.0);
    EXPECT_EQ(g_ScriptVars.GetEntries().size(), 2u);
}

TEST_F(VariableStoreTest, TheTwoViewsShareTheBytesWithoutConversion)
{
    SetVar("x", 5);
    EXPECT_EQ(BitsOf(GetVarF("x")), 5u); // a subnormal, not 5.0

    SetVarF("y", 1.5);
    EXPECT_EQ(GetVar("y"), 0); // the low half of 1.5
    // SetVar replaces only the low 32 bits. The high half of 1.5, 0x3FF80000, stays in place.
    SetVar("y", 7);
    EXPECT_EQ(g_ScriptVars.GetEntries().at("y").bits, 0x3FF8000000000007u);
    EXPECT_EQ(GetVar("y"), 7);

    // On a new name the high half is 0: -1 is not sign-extended to 64 bits.
    SetVar("z", -1);
    EXPECT_EQ(g_ScriptVars.GetEntries().at("z").bits, 0x00000000FFFFFFFFu);
    Script::SetVarRaw("z", 1, -2);
    EXPECT_EQ(g_ScriptVars.GetEntries().at("z").bits, 0xFFFFFFFE00000001u);
}

TEST_F(VariableStoreTest, NamesAreCaseSensitiveAndInByteOrder)
{
    SetVar("a", 1);
    SetVar("A", 2);
    SetVar("ab", 3);
    SetVar("\x82\xa0", 4); // a double-byte name sorts after every ASCII one
    SetVar("b", 5);
    std::string order;
    for (const auto& [name, value] : g_ScriptVars.GetEntries())
        order += std::to_string(value.Int());
    // In byte order the names are A, a, ab, b and the double-byte one, so the values read 2, 1, 3,
    // 5, 4.
    EXPECT_EQ(order, "21354");
}

TEST_F(VariableStoreTest, ANilNameIsTheEmptyName)
{
    SetVar(nullptr, 3);
    EXPECT_EQ(GetVar(""), 3);
}

TEST_F(VariableStoreTest, GlobalWordsAreReplaced)
{
    SetVar("Result", 12);
    SetVar("Code", -3);
    struct Case {
        const char* text;
        const char* expanded;
        bool error;
    };
    // A bare "#" means number 0, Result, and "#1" means Code. All following digits belong to the
    // number, so "#12" is an unknown word, not Code and a "2"; it vanishes and is reported.
    const Case cases[] = {
        {"plain", "plain", false},
        {"end#", "end12", false},
        {"#0 and #1", "12 and -3", false},
        {"##1", "12-3", false},
        {"a#12b", "ab", true},
        {"#99999999999999999999x", "x", true},
        {"表#1示", "表-3示", false},
    };
    for (const Case& c : cases) {
        ClearOutput();
        EXPECT_STREQ(GetGlobalWord(c.text), c.expanded) << c.text;
        EXPECT_EQ(OutputHas("GetGlobalWord: error. no("), c.error) << c.text;
    }
    ClearOutput();
    EXPECT_STREQ(GetGlobalWordByNumber(12), "");
    EXPECT_TRUE(OutputHas("GetGlobalWord: error. no(12)\r\n"));
    EXPECT_STREQ(GetGlobalWordByNumber(1), "-3");
}

TEST_F(VariableStoreTest, ALongExpansionIsCutAt4095Bytes)
{
    SetVar("Result", 1234567890);
    const std::string text(1000, '#');
    // 1000 marks of ten digits each would make 10000 bytes.
    EXPECT_EQ(std::strlen(GetGlobalWord(text.c_str())), 4095u);
}

} // namespace
