#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/PathResolver.h"
#include "platform/os/TextEncoding.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ShellPath.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// CP932 bytes: ア 83 41 and ヂ 83 61 share the lead byte and their trail
// bytes are 'A' and 'a'; ソ 83 5C has the trail byte '\'.
const std::string kA = "\x83\x41";
const std::string kDi = "\x83\x61";
const std::string kSo = "\x83\x5C";

std::string Utf8(const std::string& cp932) { return platform::Cp932ToUtf8(cp932); }

class GamePathTest : public testing::Test {
protected:
    // Game paths of files below the temporary test folder.
    std::string GamePath(const std::string& rest) const { return platform::Utf8ToCp932(folder.Path()) + rest; }

    TempFolder folder;
};

TEST_F(GamePathTest, NamesResolveWithoutLetterCaseAndWithEitherSeparator)
{
    folder.Write("bmp/effect/Frame.png", "x");
    struct Case {
        std::string gamePath, expected;
    } cases[] = {
        {"\\bmp\\effect\\Frame.png", "bmp/effect/Frame.png"},
        {"\\BMP\\EFFECT\\frame.PNG", "bmp/effect/Frame.png"},
        {"/Bmp/effect\\FRAME.png", "bmp/effect/Frame.png"},
        {"\\BMP\\New\\save001.dat", "bmp/New/save001.dat"}, // the missing rest as written
        {"\\bmp\\\\.\\effect\\frame.png", "bmp/effect/Frame.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ResolveGamePath(GamePath(c.gamePath)), folder.File(c.expected)) << c.gamePath;
}

TEST_F(GamePathTest, DoubleByteCharactersCompareWholeAndATrailByteIsNoSeparator)
{
    folder.Write(Utf8(kA) + ".txt", "a");
    folder.Write(Utf8(kSo) + "/in.txt", "so");
    folder.Write("Letters.txt", "l");
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\" + kDi + ".txt")), folder.File(Utf8(kDi) + ".txt"))
        << "ヂ never finds ア";
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\" + kA + ".TXT")), folder.File(Utf8(kA) + ".txt"));
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\" + kSo + "\\IN.txt")), folder.File(Utf8(kSo) + "/in.txt"));
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\lETTERS.TXT")), folder.File("Letters.txt"));
    EXPECT_EQ(platform::FileNameOffset("a\\" + kSo + "b"), 2u);
}

TEST_F(GamePathTest, AnExactMatchWinsOverOtherSpellings)
{
    folder.Write("Save/a", "upper");
    folder.Write("save/a", "lower");
    folder.Write("SAVE/a", "caps");
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\save\\a")), folder.File("save/a"));
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\sAVE\\a")), folder.File("SAVE/a")) << "first in byte order";
}

TEST_F(GamePathTest, AKnownFolderWithNoCp932NameIsKeptExactly)
{
    const std::string program = folder.File("caf\xC3\xA9"); // "café": é has no CP932 form
    folder.Write("caf\xC3\xA9/Data/a.txt", "x");
    platform::SetProgramFolder(program);
    const std::string gamePath = platform::Utf8ToCp932(program) + "\\data\\A.TXT";
    EXPECT_EQ(platform::ResolveGamePath(gamePath), program + "/Data/a.txt");
    platform::SetProgramFolder("");
}

TEST_F(GamePathTest, FilesReadWriteSeekAndReportTheirSize)
{
    const std::string name = GamePath("\\Sub\\file.bin");
    ASSERT_TRUE(MakeSureDirectoryPathExists(name.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("Sub")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("Sub/file.bin"))) << "the last name is a file name";

    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(file, "hello world", 11, &done, nullptr));
    EXPECT_EQ(done, 11u);
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 11u);
    EXPECT_EQ(high, 0u);

    LARGE_INTEGER distance;
    distance.QuadPart = -5;
    LARGE_INTEGER position;
    EXPECT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 6);
    char buffer[16] = {};
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr)) << "a short read at the end succeeds";
    EXPECT_EQ(std::string(buffer, done), "world");

    distance.QuadPart = -100;
    EXPECT_FALSE(SetFilePointerEx(file, distance, nullptr, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(GamePathTest, OpeningFailsWithTheWindowsError)
{
    folder.Write("folder/x", "");
    struct Case {
        std::string name;
        DWORD disposition;
        LONG error;
    } cases[] = {
        {"\\missing.bin", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"\\folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"\\folder\\x", CREATE_NEW, ERROR_FILE_EXISTS},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateFileA(GamePath(c.name).c_str(), GENERIC_READ, 0, nullptr, c.disposition, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.name;
    }
    char buffer[4];
    DWORD read = 5;
    EXPECT_FALSE(ReadFile(nullptr, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 0u);
}

TEST_F(GamePathTest, FindingWithWildcardsGivesMatchesInNameOrder)
{
    for (const char* name : {"c.pak", "B.PAK", "a.pak", "notes.txt", "d.pak/inside"})
        folder.Write(name, "12345");
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(GamePath("\\*.pak").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        found.push_back(data.cFileName + std::string((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    } while (FindNextFileA(find, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    EXPECT_EQ(found, (std::vector<std::string>{"a.pak", "B.PAK", "c.pak", "d.pak/"}));

    find = FindFirstFileA(GamePath("\\NOTES.TXT").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "notes.txt") << "the name as it is on disk";
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(find);

    EXPECT_EQ(FindFirstFileA(GamePath("\\*.dat").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ShellPath, ExtensionIsTheLastDotOfTheFileName)
{
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"frame.png", ".png"},       {"a.tar.gz", ".gz"},     {"dir.d\\file", ""}, {"/x/.local/share\\save001", ""},
        {"\x83\x5C.txt", ".txt"},    {"name. txt", ""},       {"", ""},            {"dir/x.", "."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PathFindExtensionA(c.path), c.extension) << c.path;
}

TEST(ShellPath, FileNameFollowsTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"frame.png", "frame.png"}, {"bmp\\title\\logo.png", "logo.png"}, {"/a/b/c.dds", "c.dds"},
        {"C:x.png", "x.png"},       {"dir\\sub\\", "sub\\"},             {"\x83\x5C.png", "\x83\x5C.png"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(PathFindFileNameA(c.path), c.name) << c.path;
}

} // namespace
