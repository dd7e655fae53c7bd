/*
 * Checks INI-style reads and writes against exact file bytes: how names, quotes, blanks and
 * numbers are read, how lists are cut to a buffer, and which bytes a write may change. The fixture
 * puts a file into a temporary folder, the test calls the API on its path, and the returned text
 * or the file read back is compared. Bare "\n", "\r\n" and CP932 bytes appear on purpose, so the
 * literals must not be tidied. The write fault and the log sink live outside the fixture, so a
 * test that sets one clears it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/Files.h"
#include "platform/os/PlatformLog.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Profile.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// CP932 bytes: ア 83 41 has the trail byte 'A', ソ 83 5C the trail byte '\',
// and ＝ 81 81 is a double-byte character, not "=".
constexpr char kA[] = "\x83\x41";

// GoogleTest builds a new fixture, and so a new folder, for each test. stage.txt does not exist
// until the test calls Write, which the missing-file test relies on.
class ProfileTest : public ::testing::Test {
protected:
    std::string Path() const { return folder.File("stage.txt"); }
    void Write(const std::string& text) const { folder.Write("stage.txt", text); }
    std::string Read() const { return folder.Read("stage.txt"); }
    // The default fallback "-" keeps two results apart: a missing key reads "-", while a key with
    // an empty value reads "".
    std::string Get(const char* section, const char* key, const char* fallback = "-") const
    {
        char buffer[256];
        GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, Path().c_str());
        return buffer;
    }
    // A NUL-separated list as a vector of its items.
    static std::vector<std::string> Items(const char* buffer, DWORD count)
    {
        std::vector<std::string> items;
        // Each step passes an item and its NUL: after "01" i goes from 0 to 3. A count of 0 gives
        // an empty vector.
        for (DWORD i = 0; i < count;) {
            items.emplace_back(buffer + i);
            i += static_cast<DWORD>(items.back().size()) + 1;
        }
        return items;
    }

    TempFolder folder;
};

TEST_F(ProfileTest, ReadsFollowTheProfileRules)
{
    // The second title line and the second [text] section are there to be ignored: the lookup must
    // stop at the first match of each, so "comment" is not found.
    Write(std::string("[Text]\r\n"
                      "  Title  =  \" quoted \"  \r\n"
                      "title=second\r\n"
                      "single='x'\r\n"
                      "half=\"open\r\n"
                      "[text]\r\n"
                      "comment=from the second section\r\n"
                      "[") + kA + "]\n" + kA + "=double\n"
                      "[ a ]\nkey = \n");
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"text", "TITLE", " quoted "},        // names without case, value trimmed then unquoted
        {"TEXT", "single", "x"},              // single quotes too
        {"text", "half", "\"open"},           // an unmatched quote stays
        {"text", "comment", "-"},             // the first section of a name wins
        {kA, kA, "double"},                   // double-byte names compare whole
        {"\x83\x61", kA, "-"},                // ヂ 83 61: its trail byte 'a' is no letter
        {"a", "key", ""},                     // blanks around the section name; an empty value
        {"missing", "key", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << " / " << c.key;
    EXPECT_EQ(Get("text", "none", "dflt  "), "dflt") << "the default loses its trailing blanks";
    EXPECT_EQ(Get("text", "none", nullptr), "");
}

TEST_F(ProfileTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(Get("text", "title", "name"), "name");
    EXPECT_EQ(GetPrivateProfileIntA("status", "hp", 100, Path().c_str()), 100u);
}

TEST_F(ProfileTest, IntegersReadLeadingDigits)
{
    // 4294967297 is 2^32 + 1 and wraps to 1. "abc" has no digits and gives 0, not the default 9,
    // because its key exists; only the absent "g" gives 9.
    Write("[s]\na=12abc\nb=-7\nc=0x1F\nd=abc\ne=  42\nf=4294967297\n");
    struct Case {
        const char* key;
        INT expected;
    } cases[] = {{"a", 12}, {"b", -7}, {"c", 31}, {"d", 0}, {"e", 42}, {"f", 1}, {"g", 9}};
    // The call returns an unsigned value, so -7 arrives as 4294967289; the cast turns it back
    // before comparing.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("s", c.key, 9, Path().c_str())), c.expected) << c.key;
}

TEST_F(ProfileTest, KeyAndSectionListsEndInTwoNulsAndAreCutToFit)
{
    // Comment lines and lines without "=" count as keys in the list, but the empty line before
    // [map] does not. The row in [map] has blanks on both sides that must be trimmed without
    // splitting its double-byte characters.
    Write("[unit]\r\n01=a\r\n; note\r\n02=b\r\nloose line\r\n\r\n[map]\r\n  " + std::string(kA) + kA + "  \r\n");
    char buffer[64];
    DWORD count = GetPrivateProfileStringA("unit", nullptr, "", buffer, sizeof buffer, Path().c_str());
    EXPECT_EQ(Items(buffer, count), (std::vector<std::string>{"01", "; note", "02", "loose line"}));
    EXPECT_EQ(buffer[count], '\0');

    count = GetPrivateProfileSectionA("map", buffer, sizeof buffer, Path().c_str());
    EXPECT_EQ(Items(buffer, count), (std::vector<std::string>{std::string(kA) + kA}));

    // A null section asks for the section names, in file order.
    count = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, Path().c_str());
    EXPECT_EQ(Items(buffer, count), (std::vector<std::string>{"unit", "map"}));

    char small[6];
    // Six bytes leave room for four of the list, "01", its NUL and ";", because the last two are
    // kept for the closing NULs. The count is therefore size - 2 = 4, and the second item is cut
    // short.
    count = GetPrivateProfileStringA("unit", nullptr, "", small, sizeof small, Path().c_str());
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(small, 6), std::string("01\0;\0\0", 6));

    char tiny[4];
    // A single value needs only one closing NUL, so a size of 2 holds "a" and returns 1.
    EXPECT_EQ(GetPrivateProfileStringA("unit", "01", "", tiny, 2, Path().c_str()), 1u);
    EXPECT_STREQ(tiny, "a");
}

TEST_F(ProfileTest, WritesChangeOnlyTheirKeyAndKeepEveryOtherByte)
{
    const std::string original = "; head\r\n[text]\r\ntitle = old \r\nTitle=dup\r\n\r\n[map]\r\nrow\r\n";
    // A replaced line loses the blanks around its "=", and only the first of two equal keys is
    // touched. A new key goes in before the section's closing blank line. A null value removes the
    // key, a null key the whole section, and removing what is not there still succeeds.
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    } cases[] = {
        {"replace", "TEXT", "title", "new", "; head\r\n[text]\r\ntitle=new\r\nTitle=dup\r\n\r\n[map]\r\nrow\r\n"},
        {"add to section", "text", "comment", "c",
         "; head\r\n[text]\r\ntitle = old \r\nTitle=dup\r\ncomment=c\r\n\r\n[map]\r\nrow\r\n"},
        {"append section", "condition", "clear", "1", original + "[condition]\r\nclear=1\r\n"},
        {"remove key", "text", "title", nullptr, "; head\r\n[text]\r\nTitle=dup\r\n\r\n[map]\r\nrow\r\n"},
        {"remove section", "text", nullptr, nullptr, "; head\r\n[map]\r\nrow\r\n"},
        {"remove missing", "none", "x", nullptr, original},
    };
    for (const Case& c : cases) {
        Write(original);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, Path().c_str())) << c.name;
        EXPECT_EQ(Read(), c.expected) << c.name;
    }
}

TEST_F(ProfileTest, WritesKeepTheFileLineBreaksAndItsMissingLastOne)
{
    // The last line has no break. The added key must first end "x=1" with the file's own "\n" and
    // then leave its own line open in the same way; a new section, however, ends with a break.
    Write("[a]\nx=1");
    ASSERT_TRUE(WritePrivateProfileStringA("a", "y", "2", Path().c_str()));
    EXPECT_EQ(Read(), "[a]\nx=1\ny=2");
    ASSERT_TRUE(WritePrivateProfileStringA("b", "z", "3", Path().c_str()));
    EXPECT_EQ(Read(), "[a]\nx=1\ny=2\n[b]\nz=3\n");

    // A new file has no line break to copy, so it gets "\r\n".
    ASSERT_TRUE(WritePrivateProfileStringA("new", "k", "v", folder.File("made.ini").c_str()));
    EXPECT_EQ(folder.Read("made.ini"), "[new]\r\nk=v\r\n");
    EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, Path().c_str())) << "a flush does nothing";
}

TEST_F(ProfileTest, FailedWriteKeepsTheFileAndReportsFalse)
{
    Write("[a]\r\nx=1\r\n");
    platform::SetWriteFaultForTesting(platform::WriteStep::kWrite);
    const BOOL written = WritePrivateProfileStringA("a", "x", "2", Path().c_str());
    // The fault is cleared before the checks, so it cannot outlast this test whatever they find.
    // The result waits in a variable until then.
    platform::SetWriteFaultForTesting(platform::WriteStep::kNone);
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(), "[a]\r\nx=1\r\n");
}

std::string g_log;

// A write never replaces a file it could not read: one past the size limit,
// one that cannot be read at all (a folder in its place) or one the write
// would take past the limit is kept as it is, with a line naming it and why;
// the limit's refusals leave their own last error for the caller to tell.
// Only a missing file starts empty.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverReplaced)
{
    const std::string large = "[text]\r\ntitle=x\r\n" + std::string(kMaxProfileFileSize, ';');
    // This file is 2 bytes under the limit and can still be read. The new section and key take 13
    // + 9 = 22 bytes, so the result would be 20 bytes over.
    const std::string full = std::string(kMaxProfileFileSize - 4, ';') + "\r\n";
    const struct {
        const char* name;
        std::string file;
        const char* logged;
        bool tooLarge;
    } cases[] = {
        {"over the limit", "large.txt", "large.txt is kept unchanged: it is over 16777216 bytes", true},
        {"a folder", "folder.txt", "folder.txt is kept unchanged: it cannot be read", false},
        {"full", "full.txt", "full.txt is kept unchanged: it would grow over 16777216 bytes", true},
    };
    folder.Write("large.txt", large);
    folder.Write("full.txt", full);
    std::filesystem::create_directories(folder.File("folder.txt"));
    platform::SetPlatformLogSink([](const char* line) { g_log += line; });
    for (const auto& c : cases) {
        g_log.clear();
        // Without this reset, the too-large error left by the first case could be taken for the
        // folder's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(WritePrivateProfileStringA("condition", "clear", "1", folder.File(c.file).c_str())) << c.name;
        EXPECT_NE(g_log.find(c.logged), std::string::npos) << c.name << ": " << g_log;
        EXPECT_EQ(GetLastError() == static_cast<DWORD>(ERROR_FILE_TOO_LARGE), c.tooLarge) << c.name;
    }
    platform::SetPlatformLogSink(nullptr);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of 16 MB.
    EXPECT_TRUE(folder.Read("large.txt") == large) << "the large file keeps its bytes";
    EXPECT_TRUE(folder.Read("full.txt") == full) << "the full file keeps its bytes";
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("folder.txt")));

    EXPECT_TRUE(WritePrivateProfileStringA("condition", "clear", "1", folder.File("new.txt").c_str()));
    EXPECT_EQ(folder.Read("new.txt"), "[condition]\r\nclear=1\r\n");
}

} // namespace
