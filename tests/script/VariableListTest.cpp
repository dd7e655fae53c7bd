/*
 * Checks the parser that reads variable names and comments from a text listing. Rows count only
 * after the line holding the start token and up to a line "end"; each case is flattened to strings
 * for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/VariableList.h"

namespace {

// Joins a row as name|comment, so an empty comment still shows as "Result|".
std::vector<std::string> Parse(const std::string& text)
{
    std::vector<std::string> rows;
    for (const VariableListEntry& entry : ParseVariableList(text.data(), text.size()))
        rows.push_back(entry.name + "|" + entry.comment);
    return rows;
}

const std::string kStart = "グローバル変数インデックス";

TEST(VariableListTest, ReadsNamesAndCommentsAfterTheStartToken)
{
    // Lines starting with a slash or without an identifier give no row. Text behind the token on
    // its own line is dropped, so " A" gives nothing and B follows "end" nowhere.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"names and comments", "x\r\n" + kStart + "\r\nChapter / 章\r\nMusicNo\t//\t曲\r\nend\r\n",
         {"Chapter|章", "MusicNo|曲"}},
        {"remark lines", kStart + "\n/ Chapter\n  // also\nFlag_1 /x\n", {"Flag_1|x"}},
        {"a name without a slash", kStart + "\nResult\nCode  \n", {"Result|", "Code|"}},
        {"end stops the list", kStart + "\nA\nend\nB\n", {"A|"}},
        {"a name that only begins with end", kStart + "\nending\n", {"ending|"}},
        {"the token among tabs", "a\t" + kStart + "\tb\nA\n", {"A|"}},
        {"the token's line is skipped", kStart + " A\nB\n", {}},
        {"not an identifier", kStart + "\n9x\n-y\nz9 / ok\n", {"z9|ok"}},
        {"no start token", "A\nB\n", {}},
        {"empty", "", {}},
        {"the token at the very end", "x\n" + kStart, {}},
        {"a slash at the very end", kStart + "\nA /", {"A|"}},
        {"a lone carriage return ends a line", kStart + "\rA / one\rB / two\r\n", {"A|one", "B|two"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.rows) << c.what;
}

TEST(VariableListTest, NeverReadsPastTheGivenSize)
{
    const std::string text = kStart + "\nAlpha / one\nBeta / two\n";
    // Cut anywhere: each prefix parses on its own (ASan reports a read past it).
    for (size_t size = 0; size <= text.size(); ++size) {
        // Copied to a buffer of exactly this size; in the full string the bytes past the cut would
        // be readable.
        const std::vector<char> bytes(text.begin(), text.begin() + static_cast<long>(size));
        const auto rows = ParseVariableList(bytes.data(), bytes.size());
        EXPECT_LE(rows.size(), 2u);
    }
    // A null pointer gives an empty list even with a size of 10.
    EXPECT_TRUE(ParseVariableList(nullptr, 10).empty());
}

} // namespace
