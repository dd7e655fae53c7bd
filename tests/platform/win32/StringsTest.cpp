#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/Strings.h"

namespace {

// CP932 bytes: ア 83 41 and ヂ 83 61 share the lead byte, and their trail
// bytes are 'A' and 'a'; ソ 83 5C has a trail byte '\'.
constexpr char kA[] = "\x83\x41";
constexpr char kDi[] = "\x83\x61";

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Cp932, LeadBytesAreTheTwoCp932Ranges)
{
    struct Case {
        BYTE byte;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xDF, false},
                 {0xE0, true},  {0xFC, true}, {0xFD, false}, {'A', false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDBCSLeadByte(c.byte) != FALSE, c.lead) << int(c.byte);
}

TEST(Cp932, CharNextStepsOverWholeCharactersAndStopsAtTheEnd)
{
    const char text[] = "a\x83\x5C" "b"; // a, ソ, b
    const char* p = text;
    p = CharNextA(p);
    EXPECT_EQ(p, text + 1);
    p = CharNextA(p);
    EXPECT_EQ(p, text + 3) << "the trail byte '\\' is not a character of its own";
    p = CharNextA(p);
    EXPECT_EQ(p, text + 4);
    EXPECT_EQ(CharNextA(p), p) << "stays on the terminating NUL";

    const char dangling[] = "x\x83";
    EXPECT_EQ(CharNextA(dangling + 1), dangling + 2) << "a lead byte before NUL steps onto the NUL only";
    EXPECT_EQ(CharNextA(dangling + 2), dangling + 2);
}

TEST(Cp932, CharPrevFindsTheStartOfTheCharacterBefore)
{
    const char text[] = "\x83\x41\x83\x5C" "b"; // ア, ソ, b
    EXPECT_EQ(CharPrevA(text, text + 5), text + 4);
    EXPECT_EQ(CharPrevA(text, text + 4), text + 2) << "not the trail byte '\\'";
    EXPECT_EQ(CharPrevA(text, text + 2), text);
    EXPECT_EQ(CharPrevA(text, text), text);
}

TEST(Cp932, CaseInsensitiveComparisonFoldsOnlySingleByteLetters)
{
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {kDi, kA, 1}, // trail bytes 'a' and 'A' are not letters: different characters
        {std::string("x") + kDi, std::string("X") + kA, 1},
        {std::string("x") + kDi, std::string("x") + kA, 1}, // after a shared plain prefix too
        {kDi + std::string("Q"), kDi + std::string("q"), 0}, // and after a shared double-byte one
        {std::string("Save") + kA, std::string("sAVE") + kA, 0},
        {"bgm.PAK", "BGM.pak", 0},
        {"abc", "ABD", -1},
        {"ab", "ABC", -1}, // a prefix sorts first
        {"", "a", -1},
        {"_", "a", -1}, // letters fold to lower case
        {"Z\x83", "z\x83", 0}, // a lead byte dangling at the end
        {"\x83", kA, -1},
        // Past a first eight bytes compared at once.
        {"sound\\bgm\\Title.ogg", "SOUND\\BGM\\title.OGH", -1},
        {"ABCDEFGHij", "abcdefghiK", -1},
        {std::string("abcdefg") + kDi, std::string("abcdefg") + kA, 1}, // a trail in the next eight
        {std::string("abcdefghijklmno") + kDi, std::string("ABCDEFGHIJKLMNO") + kA, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareCp932NoCase(c.a.data(), c.a.size(), c.b.data(), c.b.size())), c.sign)
            << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareCp932NoCase(c.b.data(), c.b.size(), c.a.data(), c.a.size())), -c.sign);
        EXPECT_EQ(lstrcmpiA(c.a.c_str(), c.b.c_str()), c.sign);
    }
}

TEST(Cp932, LengthBoundsTheComparison)
{
    // Only the lead byte is inside the bounds, so the next bytes never count.
    EXPECT_EQ(CompareCp932NoCase("\x83\x41", 1, "\x83\x61", 1), 0);
    EXPECT_EQ(CompareCp932NoCase("abX", 2, "ABY", 2), 0);
}

TEST(Cp932, CaseSensitiveComparisonAndNulls)
{
    EXPECT_EQ(lstrcmpA("abc", "abc"), 0);
    EXPECT_EQ(lstrcmpA("abc", "abd"), -1);
    EXPECT_EQ(lstrcmpA("b", "a"), 1);
    EXPECT_EQ(lstrcmpA("a", "A"), 1);
    EXPECT_EQ(lstrcmpA(kA, "z"), 1) << "bytes compare unsigned";
    EXPECT_EQ(lstrcmpA(nullptr, ""), -1);
    EXPECT_EQ(lstrcmpiA("", nullptr), 1);
    EXPECT_EQ(lstrcmpiA(nullptr, nullptr), 0);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenA(kA), 2);
}

TEST(Cp932, CaseChangeLeavesDoubleByteCharactersAlone)
{
    char upper[] = "ab\x83\x61" "c";
    EXPECT_EQ(CharUpperA(upper), upper);
    EXPECT_STREQ(upper, "AB\x83\x61" "C");

    char lower[] = "X\x83\x41" "Y\x83";
    CharLowerA(lower);
    EXPECT_STREQ(lower, "x\x83\x41" "y\x83");

    auto single = reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t('q'))));
    EXPECT_EQ(single, uintptr_t('Q'));
}

TEST(Cp932, CopyNeverCutsACharacterInTwo)
{
    struct Case {
        int size;
        const char* expected;
    } cases[] = {{1, ""}, {2, "a"}, {3, "a"}, {4, "a\x83\x41"}, {5, "a\x83\x41" "b"}, {10, "a\x83\x41" "b"}};
    for (const Case& c : cases) {
        char buffer[10];
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(lstrcpynA(buffer, "a\x83\x41" "b", c.size), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.size;
    }
    char buffer[4] = "xy";
    EXPECT_EQ(lstrcpynA(buffer, "abc", 0), nullptr);
    EXPECT_STREQ(buffer, "xy");
}

TEST(Cp932, WildcardsMatchWholeCharacters)
{
    struct Case {
        std::string pattern, name;
        bool matches;
        WildcardUnit unit = WildcardUnit::Character;
    } cases[] = {
        {"*", "", true},
        {"*", "anything.at.all", true},
        {"*.pak", "bmp.pak", true},
        {"*.PAK", "Bmp.pak", true},
        {"*.pak", "bmp.paks", false},
        {"*.*", "readme", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"?", kA, true}, // one character, two bytes
        {"??", kA, false},
        {"?a", kDi, false}, // the trail byte 'a' is not matched on its own
        {kDi, kA, false},
        {std::string(kA) + ".TXT", std::string(kA) + ".txt", true},
        {"*a*b", "xxaxxbxxb", true},
        {"*a*b", "xxaxxbxxc", false},
        {"**?", "x", true},
        // By bytes: '?' is one byte; a trail byte compares as it is.
        {"??", kA, true, WildcardUnit::Byte},
        {"?", kA, false, WildcardUnit::Byte},
        {"?a", kDi, true, WildcardUnit::Byte},
        {"?A", kDi, false, WildcardUnit::Byte},
        {"*a", kDi, true, WildcardUnit::Byte},
        {"*.PAK", "Bmp.pak", true, WildcardUnit::Byte},
        {"a?c", "abbc", false, WildcardUnit::Byte},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.pattern, c.name, c.unit), c.matches)
            << c.pattern << " vs " << c.name << (c.unit == WildcardUnit::Byte ? " by bytes" : "");
}

} // namespace
