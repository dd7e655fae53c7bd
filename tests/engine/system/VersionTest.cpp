/*
 * Checks how a version is packed into one word and a letter, and which details the running program
 * reports about itself.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/system/Version.h"

namespace {

VS_FIXEDFILEINFO ProductVersion(WORD major, WORD minor, WORD third)
{
    VS_FIXEDFILEINFO version{};
    // MAKELONG takes the low half first, so major lands in the high word, as the version record
    // expects.
    version.dwProductVersionMS = MAKELONG(minor, major);
    version.dwProductVersionLS = MAKELONG(0, third);
    return version;
}

TEST(VersionWord, PacksMajorAndMinorWithThird)
{
    struct Case {
        WORD major, minor, third;
        WORD word;
    };
    // High byte major, low byte minor * 10 + third: 1.8.1 gives 81, or 0x51. Both bytes stop at
    // 255, so 2.30.0 with its 300 becomes 0x02FF.
    const Case cases[] = {
        {1, 8, 1, 0x0151},
        {1, 0, 0, 0x0100},
        {2, 25, 5, 0x02FF},   // 255 exactly
        {2, 30, 0, 0x02FF},   // minor part clamped
        {300, 1, 0, 0xFF0A},  // major clamped
    };
    for (const Case& c : cases) {
        const VS_FIXEDFILEINFO version = ProductVersion(c.major, c.minor, c.third);
        EXPECT_EQ(MakeVersionWord(&version), c.word) << c.major << "." << c.minor << "." << c.third;
    }
    // Without a record the word is that of version 1.0.0.
    EXPECT_EQ(MakeVersionWord(nullptr), 0x100);
}

TEST(VersionWord, ThirdNumberAsLetter)
{
    EXPECT_EQ(VersionLetter(0), ' ');
    EXPECT_EQ(VersionLetter(1), 'a');
    EXPECT_EQ(VersionLetter(26), 'z');
}

TEST(ProgramVersion, RecordAndStringsAreThere)
{
    ASSERT_NE(GetFixedFileVersion(), nullptr);
    EXPECT_EQ(GetVersionWord(), MakeVersionWord(GetFixedFileVersion()));
    EXPECT_STREQ(GetFileDescription(), "Tamaro");
    EXPECT_STREQ(GetLegalCopyright(), "(C) SorawataWorks");
}

TEST(ProgramVersion, PathIsTheRunningExecutable)
{
    const char* path = GetProgramPath();
    ASSERT_EQ(path[0], '/');
    EXPECT_NE(std::strstr(path, "tests_engine"), nullptr) << path;
    // Compares the pointers, not the text.
    EXPECT_EQ(GetProgramPath(), path); // cached, not fetched again
}

} // namespace
