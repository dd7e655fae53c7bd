/*
 * Runs the registry helpers on a registry kept as a text file in a temporary folder. The helpers
 * place each subkey below the product's key, and some tests look at the file's text or open the
 * key directly to check the result from outside. Writing, reading and removing values answer 1 for
 * success and 0 otherwise, while RegReadDword returns the number itself, so there a stored 0 and a
 * missing value look alike.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/system/Registry.h"
#include "platform/os/Files.h"
#include "platform/os/TextEncoding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/TempFolder.h"

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RegistryUseFile(m_folder.File("registry.txt"))); }
    void TearDown() override { RegistryUseFile(""); }

    TempFolder m_folder;
};

TEST_F(Registry, ValuesLiveBelowTheProductKeyInAReadableFile)
{
    ASSERT_EQ(RegWriteDword("main", "SoundVolume", 9500), 1);
    ASSERT_EQ(RegWriteValue("voice", "確認", REG_SZ, "確認", 0), 1);

    HKEY key = nullptr;
    // Opened by its full path, without the helpers, to show where they really put the key.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\SorawataWorks\\Tamaro\\main", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::string text = m_folder.Read("registry.txt");
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\SorawataWorks\\Tamaro\\main]\n"
                        "\"SoundVolume\"=dword:0000251c\n"),
              std::string::npos);
    // Callers pass CP932 names and texts, but the file holds UTF-8.
    std::string utf8 = platform::Cp932ToUtf8("確認");
    EXPECT_NE(text.find("\"" + utf8 + "\"=\"" + utf8 + "\""), std::string::npos) << text;
}

TEST_F(Registry, ReadsHonourTheCallersSize)
{
    const BYTE twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const BYTE twenty[20] = {};
    ASSERT_EQ(RegWriteValue("main", "Twelve", REG_BINARY, twelve, sizeof twelve), 1);
    ASSERT_EQ(RegWriteValue("main", "Twenty", REG_BINARY, twenty, sizeof twenty), 1);

    struct Case {
        const char* name;
        DWORD size;
        int result;
        DWORD bytesRead;
    };
    // A value larger than the given size is refused whole: 20 bytes into 16 gives result 0 and
    // bytesRead 0. Size 0 turns the limit off, so the caller must know that the value fits; here
    // 12 bytes go into 32.
    const Case cases[] = {
        {"Twelve", 16, 1, 12}, {"Twelve", 12, 1, 12}, {"Twelve", 0, 1, 12},
        {"Twenty", 16, 0, 0},  {"Absent", 16, 0, 0},
    };
    for (const Case& c : cases) {
        BYTE buffer[32];
        // The filler 0xAA and the count 99 show what the call really wrote.
        std::memset(buffer, 0xAA, sizeof buffer);
        DWORD bytesRead = 99;
        // Written under "main" and read as "MAIN": key names ignore case.
        EXPECT_EQ(RegReadValue("MAIN", c.name, buffer, c.size, &bytesRead), c.result) << c.name << " " << c.size;
        EXPECT_EQ(bytesRead, c.bytesRead) << c.name << " " << c.size;
        if (c.result == 1) {
            EXPECT_EQ(std::memcmp(buffer, twelve, 12), 0);
        }
        // After a success the byte just past the value must be untouched; after a failure, the
        // very first byte.
        EXPECT_EQ(buffer[c.result == 1 ? 12 : 0], 0xAA) << c.name << " " << c.size;
    }
    BYTE buffer[12];
    EXPECT_EQ(RegReadValue("main", "Twelve", buffer, sizeof buffer, nullptr), 1);
}

TEST_F(Registry, DwordReadsTakeOnlyFourByteValues)
{
    // The first four bytes would read as 1, and the two-byte value as 7, so the 0 expected below
    // proves that neither is taken in part.
    const BYTE eight[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    const BYTE two[2] = {7, 0};
    ASSERT_EQ(RegWriteValue("main", "Eight", REG_DWORD, eight, sizeof eight), 1);
    ASSERT_EQ(RegWriteValue("main", "Two", REG_DWORD, two, sizeof two), 1);
    ASSERT_EQ(RegWriteDword("main", "Four", 0xFFFFFFFE), 1);

    // 0xFFFFFFFE comes back as the signed number -2.
    EXPECT_EQ(RegReadDword("main", "Four"), -2);
    EXPECT_EQ(RegReadDword("main", "Eight"), 0);
    EXPECT_EQ(RegReadDword("main", "Two"), 0);
    EXPECT_EQ(RegReadDword("main", "Absent"), 0);
    EXPECT_EQ(RegReadDword("elsewhere", "Four"), 0);
}

TEST_F(Registry, SizeZeroIsDerivedFromTheType)
{
    const char multi[] = "ab\0c\0\0tail";
    const DWORD dword = 5;
    struct Case {
        const char* name;
        DWORD type;
        const void* data;
        DWORD expected;
    };
    // A text is measured with its terminator: two characters of two bytes and a zero make 5. A
    // multi-string runs to its double zero, "ab", 0, "c", 0, 0, which makes 6 and leaves out
    // "tail". Binary data has no end mark, so an empty value is stored, and that still counts as
    // success.
    const Case cases[] = {
        {"Text", REG_SZ, "確認", 5},
        {"Dword", REG_DWORD, &dword, 4},
        {"Multi", REG_MULTI_SZ, multi, 6},
        {"EmptyMulti", REG_MULTI_SZ, "\0\0", 2},
        {"Binary", REG_BINARY, multi, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RegWriteValue("main", c.name, c.type, c.data, 0), 1) << c.name;
        char buffer[16] = {};
        DWORD read = 99;
        EXPECT_EQ(RegReadValue("main", c.name, buffer, sizeof buffer, &read), 1) << c.name;
        EXPECT_EQ(read, c.expected) << c.name;
        EXPECT_EQ(std::memcmp(buffer, c.data, read), 0) << c.name;
    }
}

TEST_F(Registry, RemovingReportsWhetherAValueWentAway)
{
    ASSERT_EQ(RegWriteDword("main", "StaffSkip", 1), 1);
    EXPECT_EQ(RegRemoveValue("main", "StaffSkip"), 1);
    EXPECT_EQ(RegReadDword("main", "StaffSkip"), 0);
    EXPECT_EQ(RegRemoveValue("main", "StaffSkip"), 0);
    // A key that doesn't exist gives the same answer as a missing value.
    EXPECT_EQ(RegRemoveValue("never-written", "StaffSkip"), 0);
}

TEST_F(Registry, APathThatDoesNotFitIsRefused)
{
    // The subkey alone has MAX_PATH characters, so with the product's key in front the path must
    // exceed that length.
    std::string subkey(MAX_PATH, 'k');
    EXPECT_EQ(RegWriteDword(subkey.c_str(), "v", 1), 0);
    EXPECT_EQ(RegReadDword(subkey.c_str(), "v"), 0);
    EXPECT_EQ(RegRemoveValue(subkey.c_str(), "v"), 0);
    // Nothing was written to a shortened key either.
    EXPECT_EQ(m_folder.Read("registry.txt").find("kkkk"), std::string::npos);
}

// A setting that could not be saved says so in the log, and the file keeps
// what it held.
TEST_F(Registry, AFailedWriteIsLogged)
{
    ASSERT_EQ(RegWriteDword("main", "SoundVolume", 100), 1);
    const std::string before = m_folder.Read("registry.txt");
    LogCapture log;
    // A failure at the rename step must leave the old file in place, hence the comparison with its
    // earlier text.
    platform::SetWriteFaultForTesting(platform::WriteStep::kRename);
    const int written = RegWriteDword("main", "SoundVolume", 200);
    // Cleared before anything is checked, so the fault can't spill into later writes.
    platform::SetWriteFaultForTesting(platform::WriteStep::kNone);
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(log.Contains("RegWriteValue: Software\\SorawataWorks\\Tamaro\\main\\SoundVolume was not written"))
        << log.Text();
    EXPECT_EQ(m_folder.Read("registry.txt"), before);
}

} // namespace
