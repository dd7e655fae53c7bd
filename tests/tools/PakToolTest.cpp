/*
 * Packs folders from disk into archives, mounts them as _CPack and checks the listing, the
 * extracted files and the refusals. Create writes the archive, Mount opens it, and List or
 * ExtractPak then reads from the mounted pack. All paths lie under the fixture's temporary folder,
 * so a test sees only what it wrote itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/files/Pak.h"
#include "platform/os/TextEncoding.h"
#include "tests/support/PakFixtures.h"
#include "tests/support/platform/TempFolder.h"
#include "tools/pak/PakContents.h"
#include "tools/pak/PakSources.h"

namespace {

// The tool over archives made from folders on disk (names in UTF-8 there).
class PakToolTest : public testing::Test {
protected:
    // When ReadPakSources fails, WritePak is not reached and the error is the one from reading the
    // sources.
    bool Create(const std::string& archive, const std::string& source, std::string* error)
    {
        std::vector<PakSource> entries;
        return ReadPakSources(folder.File(source), &entries, error) &&
               WritePak(folder.File(archive), entries, kPakDefaultLevel, error);
    }

    // TempFolder gives the path in UTF-8, while Mount is handed CP932.
    bool Mount(_CPack& pack, const std::string& archive)
    {
        return pack.Mount(platform::Utf8ToCp932(folder.File(archive)).c_str(), 0, nullptr);
    }

    static std::string List(_CPack& pack)
    {
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        ListPak(pack, "", out);
        // The stream has to be closed before text and size are read, since open_memstream brings
        // them up to date only on a flush or close. The buffer is then the caller's to free.
        std::fclose(out);
        std::string listing(text, size);
        std::free(text);
        return listing;
    }

    TempFolder folder;
};

TEST_F(PakToolTest, AFolderPacksListsAndExtractsUnchanged)
{
    const std::string so = "\xE3\x82\xBD"; // ソ, whose CP932 trail byte is '\'
    folder.Write("in/bmp/" + so + "/frame.png", std::string(5000, 'f'));
    folder.Write("in/bmp/title.png", "title");
    folder.Write("in/empty.txt", "");
    folder.Write("in/Makefile", "all:");
    // An empty folder has no file to imply it, so it needs an entry of its own to survive the
    // round trip.
    std::filesystem::create_directories(folder.File("in/bmp/nothing"));

    std::string error;
    ASSERT_TRUE(Create("out.pak", "in", &error)) << error;
    _CPack pack;
    ASSERT_TRUE(Mount(pack, "out.pak"));
    // A folder is followed by its contents and carries no size. The order ignores case: empty.txt
    // precedes Makefile although 'M' is the smaller byte.
    EXPECT_EQ(List(pack), "              bmp\\\n"
                          "              bmp\\nothing\\\n"
                          "           5  bmp\\title.png\n"
                          "              bmp\\" + so + "\\\n"
                          "        5000  bmp\\" + so + "\\frame.png\n"
                          "           0  empty.txt\n"
                          "           4  Makefile\n");

    ASSERT_TRUE(ExtractPak(pack, "", folder.File("back"), &error)) << error;
    EXPECT_EQ(folder.Read("back/bmp/" + so + "/frame.png"), std::string(5000, 'f'));
    EXPECT_EQ(folder.Read("back/bmp/title.png"), "title");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("back/empty.txt")));
    EXPECT_EQ(folder.Read("back/Makefile"), "all:") << "a name without extension";
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("back/bmp/nothing")));
}

TEST_F(PakToolTest, NamesWithNoCp932FormAreRefused)
{
    folder.Write("in/caf\xC3\xA9.txt", "x");
    std::string error;
    EXPECT_FALSE(Create("out.pak", "in", &error));
    EXPECT_NE(error.find("no CP932 form"), std::string::npos) << error;
    // A refused name must not leave a partly written archive behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.pak")));
}

TEST_F(PakToolTest, ExtractingNeverLeavesTheTargetFolder)
{
    // The first name is the target's parent; the second carries '/', a separator on the disk,
    // where names in the archive use '\'.
    for (const char* name : {"..", "a/b.txt"}) {
        WriteTestPak(folder.File("evil.pak"), {{name, "x"}});
        _CPack pack;
        ASSERT_TRUE(Mount(pack, "evil.pak"));
        std::string error;
        EXPECT_FALSE(ExtractPak(pack, "", folder.File("target"), &error)) << name;
        EXPECT_NE(error.find("refusing"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(folder.File("a/b.txt")));
    }
}

} // namespace
