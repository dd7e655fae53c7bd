/*
 * Exercises how CTextLoader splits text into tokens and how it reports errors, mostly through
 * TokenLoader, whose parse hook takes the place of a keyword parser. Tables of cases go to
 * ParseText from memory, while the Load tests use files written under a DataFolders root. An error
 * line names the line of the current token, so how far the hook has read with NextToken decides
 * the number that is expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/TextLoader.h"
#include "tests/render/TokenLoader.h"
#include "tests/support/DataFolders.h"
#include "tests/support/LogCapture.h"

namespace {

using Tokens = std::vector<std::string>;

struct SplitCase {
    const char* name;
    // A std::string and not a char pointer, because one case holds a zero byte in the middle and
    // gives its length of 3 explicitly.
    std::string text;
    Tokens tokens;
};

// "表" is 0x95 0x5C: its trail byte is '\' in ASCII.
const SplitCase kSplitCases[] = {
    {"empty text", "", {}},
    {"separators only", " ,\t\r\n , ", {}},
    {"last token without a line break", "@fog 1 2", {"@fog", "1", "2"}},
    {"two comment lines then a keyword", "// one\n//two\r\n@glare 1", {"@glare", "1"}},
    {"comment on the last line ends the stream", "@fog 1\n// note 2 3", {"@fog", "1"}},
    {"comment after values", "@layer 2 // note here\n@clip", {"@layer", "2", "@clip"}},
    {"slashes inside a word", "a//b c", {"a//b", "c"}},
    {"quoted slashes are a comment", "a \"//x\" b\nc", {"a", "c"}},
    {"quoted word directly followed by a word", "\"abc\"def", {"abc", "def"}},
    {"quoted Japanese with spaces", "\"表 示, テスト\" next", {"表 示, テスト", "next"}},
    {"Japanese word with a 0x5C trail byte", "表示 x", {"表示", "x"}},
    {"unclosed quote runs to the end", "a \"b c", {"a", "b c"}},
    {"lone quote at the end", "a \"", {"a", ""}},
    {"lead byte cut by the end", std::string("a \x95"), {"a", "\x95"}},
    {"embedded zero ends a token", std::string("a\0b", 3), {"a", "b"}},
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheTokensInOrder)
{
    EXPECT_EQ(TokenLoader::Split(GetParam().text), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitTest, testing::ValuesIn(kSplitCases),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest does not accept spaces or punctuation in a parameter
                             // name, so "empty text" becomes "empty_text". The cast matters
                             // because std::isalnum is undefined for negative char values.
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(TextLoaderTest, UngetReturnsTheSameTokenOnce)
{
    TokenLoader loader;
    Tokens seen;
    loader.parse = [&](char* first) {
        seen.push_back(first);
        // Two ungets in a row step back by one token only: the next read gives "one" again, then
        // "two", then null at the end of the text.
        loader.UngetToken();
        loader.UngetToken();
        seen.push_back(loader.NextToken());
        seen.push_back(loader.NextToken());
        return loader.NextToken() == nullptr;
    };
    const std::string text = "one two";
    EXPECT_TRUE(loader.ParseText(text.data(), text.size()));
    EXPECT_EQ(seen, (Tokens{"one", "one", "two"}));
}

TEST(TextLoaderTest, EmptyAndMissingFilesAreNotParsed)
{
    DataFolders folders;
    folders.root.Write("program/empty.txt", "");
    TokenLoader loader;
    EXPECT_FALSE(loader.Load(folders.Program("empty.txt").c_str()));
    EXPECT_FALSE(loader.Load(folders.Program("missing.txt").c_str()));
    EXPECT_FALSE(loader.parsed);
    // The path still reads "*" after both failed loads, the same text that error lines show as
    // file(*) when ParseText is called directly.
    EXPECT_EQ(loader.FilePath(), "*");
}

struct ErrorLineCase {
    const char* name;
    std::string text;
    int tokensBeforeError; // tokens read before reporting; past the end reads to null
    const char* line;
};

const ErrorLineCase kErrorLineCases[] = {
    {"first line", "bad", 1, "line(1)"},
    {"third line after CR LF then LF", "a\r\nb\nbad c", 3, "line(3)"},
    {"lone CR counts once", "a\rbad", 2, "line(2)"},
    {"after the text, every break counted", "a\nb\r\n\n", 99, "line(4)"},
    {"after a text without a final break", "a\nb", 99, "line(2)"},
};

class ErrorLineTest : public testing::TestWithParam<ErrorLineCase> {};

TEST_P(ErrorLineTest, NamesTheLineOfTheCurrentToken)
{
    const ErrorLineCase& test = GetParam();
    TokenLoader loader;
    loader.parse = [&](char* token) {
        for (int read = 1; read < test.tokensBeforeError && token != nullptr; ++read)
            token = loader.NextToken();
        ReportLoadError(&loader, "message %s", token != nullptr ? token : "null");
        return false;
    };
    EXPECT_FALSE(loader.ParseText(test.text.data(), test.text.size()));
    ASSERT_EQ(loader.errors.size(), 1u);
    EXPECT_NE(loader.errors[0].find(test.line), std::string::npos) << loader.errors[0];
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(loader.errors[0].rfind("TokenLoader: error: file(*): ", 0), 0u) << loader.errors[0];
}

INSTANTIATE_TEST_SUITE_P(Texts, ErrorLineTest, testing::ValuesIn(kErrorLineCases));

TEST(TextLoaderTest, LongTokenIsCutInTheErrorLine)
{
    const std::string text(100000, 'x');
    TokenLoader loader;
    loader.parse = [&](char* token) {
        ReportLoadError(&loader, "bad %s", token);
        // Three tokens in one message share the same limit as one: the whole formatted message is
        // cut to 4,095 bytes, not each argument.
        ReportLoadError(&loader, "%s%s%s", token, token, token);
        return false;
    };
    loader.ParseText(text.data(), text.size());
    ASSERT_EQ(loader.errors.size(), 2u);
    const std::string prefix = "TokenLoader: error: file(*): line(1): ";
    EXPECT_EQ(loader.errors[0].size(), prefix.size() + 4095);
    EXPECT_EQ(loader.errors[1].size(), prefix.size() + 4095);
    // The prefix has 38 characters, so the full line comes to 4,133.
    EXPECT_LE(loader.errors[1].size(), 8191u);
}

TEST(TextLoaderTest, CutNeverLeavesHalfACharacter)
{
    // 4,095 bytes of message: "a" then two-byte characters, the last cut in two.
    std::string token = "a";
    while (token.size() < 4100)
        token += "表";
    TokenLoader loader;
    loader.parse = [&](char* first) {
        ReportLoadError(&loader, "%s", first);
        return false;
    };
    loader.ParseText(token.data(), token.size());
    ASSERT_EQ(loader.errors.size(), 1u);
    // Searching from 30 passes over the "): " that follows file(*), whose bracket is at 26, and
    // finds the one after line(1) at 35. The message begins three characters later.
    const std::string message = loader.errors[0].substr(loader.errors[0].find("): ", 30) + 3);
    // The single "a" makes a message of whole two-byte characters odd in length; an even length
    // would mean that half a character was left.
    EXPECT_EQ(message.size() % 2, 1u) << "whole characters only";
    EXPECT_LE(message.size(), 4095u);
}

TEST(TextLoaderTest, ErrorLinesGoToTheLog)
{
    DataFolders folders;
    LogCapture log;
    // Does not override ReportError, unlike TokenLoader, so the line takes the loader's default
    // way to the log.
    struct LoggingLoader : CTextLoader {
        LoggingLoader() : CTextLoader("LoggingLoader") {}
        bool ParseKeyword(char* token) override
        {
            ReportLoadError(this, "名前の指定がありません。%s", token);
            return false;
        }
    } loader;
    folders.root.Write("program/bad.txt", "\nword");
    EXPECT_FALSE(loader.Load(folders.Program("bad.txt").c_str()));
    EXPECT_TRUE(log.Contains("LoggingLoader: error: file(" + folders.Program("bad.txt") +
                             "): line(2): \xe5\x90\x8d\xe5\x89\x8d\xe3\x81\xae"))
        << log.Text();
}

} // namespace
