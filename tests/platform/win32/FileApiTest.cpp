/*
 * Checks the Windows-style file calls against real files in a temporary folder. Tests write files
 * under UTF-8 names, then address them through CP932 game paths that may differ in letter case and
 * separators, and compare the outcome with what is on disk. The path tests call the resolver
 * directly, while the later ones go through handles for opening, searching and volume queries,
 * where a failure is read from GetLastError right after the call. The shell path tests at the end
 * work on strings alone and need no folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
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

// Test files are created under UTF-8 names, so CP932 names have to be converted before they are
// used on disk.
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
    // A double separator and a "." step vanish from the result. In the row with the missing
    // folder, "BMP" still turns into the existing "bmp", and only from "New" on is the path taken
    // as written.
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
    // Comparing byte by byte without case would take the trail bytes 61 and 41 for the same letter
    // and find the other file. Nothing matches here, so the name comes back as it was given.
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\" + kDi + ".txt")), folder.File(Utf8(kDi) + ".txt"))
        << "ヂ never finds ア";
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\" + kA + ".TXT")), folder.File(Utf8(kA) + ".txt"));
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\" + kSo + "\\IN.txt")), folder.File(Utf8(kSo) + "/in.txt"));
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\lETTERS.TXT")), folder.File("Letters.txt"));
    // The bytes are 'a', '\', 83, 5C, 'b'. The name starts at offset 2, after the real separator;
    // taking 5C for a separator would give 4.
    EXPECT_EQ(platform::FileNameOffset("a\\" + kSo + "b"), 2u);
}

TEST_F(GamePathTest, AnExactMatchWinsOverOtherSpellings)
{
    // The three spellings have to be separate folders, so this test needs a file system that
    // distinguishes letter case.
    folder.Write("Save/a", "upper");
    folder.Write("save/a", "lower");
    folder.Write("SAVE/a", "caps");
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\save\\a")), folder.File("save/a"));
    // No folder is spelled "sAVE", so the candidates are ranked by their bytes: "SAVE" comes
    // before "Save" and "save" because capitals have lower codes.
    EXPECT_EQ(platform::ResolveGamePath(GamePath("\\sAVE\\a")), folder.File("SAVE/a")) << "first in byte order";
}

TEST_F(GamePathTest, AKnownFolderWithNoCp932NameIsKeptExactly)
{
    const std::string program = folder.File("caf\xC3\xA9"); // "café": é has no CP932 form
    folder.Write("caf\xC3\xA9/Data/a.txt", "x");
    // Converting the folder to CP932 loses the é, so the game path alone cannot lead back to it.
    // Making the folder known lets the resolver restore its exact name, while the rest below it is
    // still matched without letter case.
    platform::SetProgramFolder(program);
    const std::string gamePath = platform::Utf8ToCp932(program) + "\\data\\A.TXT";
    EXPECT_EQ(platform::ResolveGamePath(gamePath), program + "/Data/a.txt");
    platform::SetProgramFolder("");
}

TEST_F(GamePathTest, FilesReadWriteSeekAndReportTheirSize)
{
    // CreateFileA below creates the file but relies on "Sub" being there already, which is why the
    // folders are made first.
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
    // Starts at a value other than 0 so that the check shows the call really wrote the high half
    // of the size.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 11u);
    EXPECT_EQ(high, 0u);

    LARGE_INTEGER distance;
    // Five bytes back from the end of 11 is position 6, where "world" begins.
    distance.QuadPart = -5;
    LARGE_INTEGER position;
    EXPECT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 6);
    char buffer[16] = {};
    // The buffer has room for 16 bytes but only 5 remain; the call still succeeds and reports 5 in
    // done.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr)) << "a short read at the end succeeds";
    EXPECT_EQ(std::string(buffer, done), "world");

    // The read left the position at 11, so moving back 100 would land at -89, before the start of
    // the file.
    distance.QuadPart = -100;
    EXPECT_FALSE(SetFilePointerEx(file, distance, nullptr, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(GamePathTest, OpeningFailsWithTheWindowsError)
{
    // Creates both the folder and the file that the cases below run into: opening a folder as a
    // file is denied, and CREATE_NEW refuses a name that exists.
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
        // Clears the error so that a code left over from the previous case cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_EQ(CreateFileA(GamePath(c.name).c_str(), GENERIC_READ, 0, nullptr, c.disposition, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.name;
    }
    char buffer[4];
    // Starts at 5 to show that a failed read also sets the count to 0.
    DWORD read = 5;
    EXPECT_FALSE(ReadFile(nullptr, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 0u);
}

TEST_F(GamePathTest, FindingWithWildcardsGivesMatchesInNameOrder)
{
    // The last name creates a folder called "d.pak", which the pattern has to find along with the
    // files.
    for (const char* name : {"c.pak", "B.PAK", "a.pak", "notes.txt", "d.pak/inside"})
        folder.Write(name, "12345");
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(GamePath("\\*.pak").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        // Marks folders with a slash so that the expected list can tell them from files.
        found.push_back(data.cFileName + std::string((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    } while (FindNextFileA(find, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    // The order ignores letter case: by plain byte values "B.PAK" would come before "a.pak".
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

// A name without an extension counts as ending in a dot: "*.*" and "*."
// find it, as they do in the game's own folders on Windows.
TEST_F(GamePathTest, NamesWithoutAnExtensionMatchADottedPattern)
{
    for (const char* name : {"Makefile", "notes.txt", "tmp1"})
        folder.Write(name, "");
    // With "*." only the names without a dot are left, so notes.txt drops out. In "tmp?.*" the
    // question mark takes the '1', and the implied dot at the end of "tmp1" satisfies the rest.
    const struct {
        const char* pattern;
        std::vector<std::string> expected;
    } cases[] = {
        {"*.*", {"Makefile", "notes.txt", "tmp1"}},
        {"*.", {"Makefile", "tmp1"}},
        {"*", {"Makefile", "notes.txt", "tmp1"}},
        {"makefile", {"Makefile"}},
        {"tmp?.*", {"tmp1"}},
        {"*.txt", {"notes.txt"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> found;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(GamePath(std::string("\\") + c.pattern).c_str(), &data);
        // A search without matches returns no usable handle. The list then stays empty, and the
        // comparison below reports the pattern.
        if (find != INVALID_HANDLE_VALUE) {
            do
                found.push_back(data.cFileName);
            while (FindNextFileA(find, &data));
            FindClose(find);
        }
        EXPECT_EQ(found, c.expected) << c.pattern;
    }
}

TEST_F(GamePathTest, FilesOpenThroughTheSearchThatFoundThem)
{
    folder.Write("Saves/one.dat", "first");
    folder.Write("Saves/TWO.dat", "second file");
    folder.Write("Saves/sub.dat/inside", "");
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(GamePath("\\saves\\*.DAT").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::string> contents;
    do {
        HANDLE file = OpenFoundFile(find, &data);
        if (file == INVALID_HANDLE_VALUE) {
            // Folders are found like files but cannot be opened as one, so the error code goes
            // into the list in place of the contents.
            contents.push_back(std::string(data.cFileName) + ": " + std::to_string(GetLastError()));
            // In a do-while loop this jumps to the condition, so FindNextFileA still moves on to
            // the next match.
            continue;
        }
        char buffer[32] = {};
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
        EXPECT_EQ(read, data.nFileSizeLow);
        contents.emplace_back(buffer, read);
        CloseHandle(file);
    } while (FindNextFileA(find, &data));
    // A name the search did not find is not opened, even when it exists.
    WIN32_FIND_DATAA other{};
    std::strcpy(other.cFileName, "notes.txt");
    folder.Write("Saves/notes.txt", "");
    EXPECT_EQ(OpenFoundFile(find, &other), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    FindClose(find);
    // Name order without letter case: "one.dat", "sub.dat", "TWO.dat".
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "sub.dat: " + std::to_string(ERROR_ACCESS_DENIED),
                                                  "second file"}));

    find = FindFirstFileA(GamePath("\\SAVES\\one.DAT").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    HANDLE file = OpenFoundFile(find, &data);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "a search without wildcards too";
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    CloseHandle(file);
    FindClose(find);
}

TEST_F(GamePathTest, DiskSpaceAndVolumeOfAFolder)
{
    namespace fs = std::filesystem;
    folder.Write("data/a.txt", "x");
    char volume[MAX_PATH];
    // A folder that is not there yet belongs to the volume of the one above.
    ASSERT_TRUE(GetVolumePathNameA(GamePath("\\data\\new\\").c_str(), volume, sizeof volume));
    const std::string mount = platform::Cp932ToUtf8(volume);
    ASSERT_FALSE(mount.empty());
    EXPECT_EQ(mount.back(), '/');
    // The closing slash is cut off so that the mount point itself would count as a prefix too:
    // "/mnt/" is compared as "/mnt". The root has nothing else to compare and stays "/".
    EXPECT_EQ(folder.File("data").rfind(mount == "/" ? "/" : mount.substr(0, mount.size() - 1), 0), 0u);
    struct stat inside {}, root {}, above {};
    ASSERT_EQ(stat(folder.File("data").c_str(), &inside), 0);
    ASSERT_EQ(stat(mount.c_str(), &root), 0);
    EXPECT_EQ(root.st_dev, inside.st_dev);
    if (mount != "/") {
        // The mount path ends in a slash, so the first parent_path merely removes that ("/mnt/"
        // becomes "/mnt") and the second gives the folder above.
        ASSERT_EQ(stat(fs::path(mount).parent_path().parent_path().c_str(), &above), 0);
        EXPECT_NE(above.st_dev, root.st_dev) << "the top of its file system";
    }
    // One byte holds nothing but the terminator, so even "/" does not fit.
    EXPECT_FALSE(GetVolumePathNameA(GamePath("\\data").c_str(), volume, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));

    ULARGE_INTEGER free{}, total{}, totalFree{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(volume, &free, &total, &totalFree));
    EXPECT_EQ(total.QuadPart, fs::space(mount).capacity);
    // The space open to the caller can be smaller than the total free space, since a file system
    // may hold some back, so the two are ordered rather than compared for equality.
    EXPECT_LE(free.QuadPart, totalFree.QuadPart);
    EXPECT_LE(totalFree.QuadPart, total.QuadPart);
    // Unlike the volume query above, which answers for a folder that does not exist yet, the space
    // query fails for one.
    EXPECT_FALSE(GetDiskFreeSpaceExA(GamePath("\\missing").c_str(), &free, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ShellPath, ExtensionIsTheLastDotOfTheFileName)
{
    // Dots in folder names do not count, whichever separator follows them. A space after the dot
    // means there is no extension, as in "name. txt", while a closing dot is an extension of its
    // own. Where there is none the result is an empty string, not null.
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
    // A colon ends the drive part just as a separator would. A separator at the very end starts no
    // new name, so "dir\sub\" gives "sub\" with the separator kept. The 5C after 83 is the second
    // half of a character, so that name stays whole.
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
