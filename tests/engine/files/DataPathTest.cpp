/*
 * Checks how asset kinds and names become paths below the program, document and temporary folders,
 * and how those paths are then found and read. A test writes loose files into the scratch folders
 * of DataFolders or mounts small archives into g_PackSet, then calls the code under test and
 * compares paths, sizes and contents. Lookup tries the loose file first and the archives after it,
 * so a test that needs an archive's entry gives it a name that is not on disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Log.h"
#include "engine/files/PakSet.h"
#include "platform/os/TextEncoding.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/Memory.h"
#include "tests/support/DataFolders.h"
#include "tests/support/PakFixtures.h"

namespace {

// No asset kind has this number: MakeDataPath leaves its buffer as it was for it, and
// BuildDataPath returns null.
constexpr int kUnknownKind = 30;

class DataPathTest : public testing::Test {
protected:
    static std::string Base(int base) { return GetDataPathBase(base); }

    // Mounts one more archive that holds `path` with `data`.
    void MountArchiveWith(const std::string& path, const std::string& data)
    {
        // The running number keeps a second mount in one test from overwriting the first archive:
        // archive0.pak, then archive1.pak.
        const std::string archive = folders.root.File("archive" + std::to_string(m_archives++) + ".pak");
        WriteTestPak(archive, {{path, data}});
        ASSERT_TRUE(g_PackSet.Mount(platform::Utf8ToCp932(archive).c_str(), 0, nullptr));
    }

    // Looks the path up separately when the caller wants to know where it was found, then reads it
    // whole. A null result becomes "(null)", so a failed read differs from an empty file.
    std::string ReadAll(const std::string& path, int* fromArchive = nullptr)
    {
        if (fromArchive != nullptr)
            FindDataFile(path.c_str(), nullptr, fromArchive);
        DWORD count = 0;
        void* bytes = ReadDataFile(path.c_str(), &count, 0, nullptr);
        if (bytes == nullptr)
            return "(null)";
        std::string text(static_cast<const char*>(bytes), count);
        // ReadDataFile allocated the block, since it was given no buffer, and the caller has to
        // free it.
        LocalFree(bytes);
        return text;
    }

    DataFolders folders;

private:
    int m_archives = 0;
};

TEST_F(DataPathTest, KindsFormatBelowTheirBaseFolders)
{
    EXPECT_EQ(Base(kBaseProgram), platform::Utf8ToCp932(folders.Program()).substr(0, folders.Program().size() - 1) + "\\");
    EXPECT_EQ(MakeDataPath(kAssetSave, 1), Base(kBaseDocuments) + "save\\save001.dat");
    EXPECT_EQ(Base(kBaseDocuments), platform::Utf8ToCp932(folders.root.File("data")) + "\\SorawataWorks\\Tamaro\\");
    EXPECT_EQ(MakeDataPath(kAssetDocument, "support.txt"), Base(kBaseProgram) + "doc\\support.txt");
    EXPECT_EQ(MakeDataPath(kAssetEdit, "stage"), Base(kBaseDocuments) + "edit\\stage") << "an empty default adds nothing";
    EXPECT_EQ(MakeDataPath(kAssetTempFile, "update", "part"), Base(kBaseTemporary) + "update\\part.tmp");
    EXPECT_EQ(MakeDataPath(kAssetMapWayMesh, "town"), Base(kBaseProgram) + "mesh\\map\\townway.x");
    // The number is padded to two digits here and to three in a save's name: 3 gives 03, 1 gives
    // 001.
    EXPECT_EQ(MakeDataPath(kAssetGamePak, 3), Base(kBaseProgram) + "game03.pak");
    EXPECT_EQ(MakeDataPath(kAssetPicture, "frame.png"), Base(kBaseProgram) + "bmp\\frame.png") << "its own extension stays";

    // MakeDataPath returns the same buffer on both calls, so the first check compares addresses,
    // not text. The second call leaves the path of "y" in the buffer, which the next unknown kind
    // must not touch.
    char* kept = MakeDataPath(kUnknownKind, "x");
    EXPECT_EQ(kept, MakeDataPath(kAssetDocument, "y"));
    EXPECT_STREQ(MakeDataPath(kUnknownKind, "x"), (Base(kBaseProgram) + "doc\\y").c_str()) << "an unknown kind leaves the buffer";
    char buffer[MAX_PATH];
    EXPECT_EQ(BuildDataPath(buffer, kUnknownKind, "x"), nullptr);
    EXPECT_EQ(BuildDataPath(buffer, kAssetDocument, std::string(400, 'n').c_str()), nullptr) << "too long for MAX_PATH";
}

TEST_F(DataPathTest, AMissingFirstChoiceFallsBack)
{
    // Neither extension exists yet, so each kind ends at its second choice: .wav after .ogg, .jpg
    // after .png, .fx after .fxo.
    EXPECT_EQ(MakeDataPath(kAssetSound, "hit"), Base(kBaseProgram) + "sound\\hit.wav");
    EXPECT_EQ(MakeDataPath(kAssetPicture, "title"), Base(kBaseProgram) + "bmp\\title.jpg");
    EXPECT_EQ(MakeDataPath(kAssetShader, "Water"), Base(kBaseProgram) + "shader\\Water.fx");

    folders.root.Write("program/Sound/HIT.ogg", "ogg");
    EXPECT_EQ(MakeDataPath(kAssetSound, "hit"), Base(kBaseProgram) + "sound\\hit.ogg") << "on disk, in any case";
    MountArchiveWith("bmp\\title.png", "png");
    EXPECT_EQ(MakeDataPath(kAssetPicture, "title"), Base(kBaseProgram) + "bmp\\title.png") << "in an archive";
}

// The build puts the program's own effects in "shader" beside the test
// program, as it does beside the game.
TEST_F(DataPathTest, TheProgramsOwnEffectsComeBeforeTheGameDataOnes)
{
    const std::string own = platform::Utf8ToCp932(platform::ExecutableFolder()) + "\\shader\\NormalMap.fx";
    // The rest of the test means nothing unless the build has put this effect beside the
    // executable, so it stops here if not.
    ASSERT_TRUE(FindDataFile(own.c_str(), nullptr, nullptr)) << own;
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    folders.root.Write("program/shader/NormalMap.fxo", std::string("\x01\x09\xFF\xFE\0\0", 6));
    folders.root.Write("program/shader/NormalMap.fx", "the data's");
    folders.root.Write("program/shader/Glow.fxo", std::string("\x01\x09\xFF\xFE\0\0", 6));
    MountArchiveWith("shader\\Haze.fx", "archived");

    // The data folder holds the .fxo, the first choice, yet the .fx beside the executable wins:
    // place counts before extension.
    EXPECT_EQ(MakeDataPath(kAssetShader, "NormalMap"), own) << "ours, even as the fallback kind's file";
    EXPECT_EQ(MakeDataPath(kAssetShaderSource, "NormalMap"), own);
    EXPECT_EQ(MakeDataPath(kAssetShader, "Glow"), Base(kBaseProgram) + "shader\\Glow.fxo") << "only the data has it";
    EXPECT_EQ(MakeDataPath(kAssetShader, "Haze"), Base(kBaseProgram) + "shader\\Haze.fx");
    EXPECT_EQ(MakeDataPath(kAssetPicture, "NormalMap.fx"), Base(kBaseProgram) + "bmp\\NormalMap.fx")
        << "other kinds never look beside the program";
}

TEST_F(DataPathTest, NamesResolveInAnyCaseAndFromEitherPlace)
{
    folders.root.Write("program/Bmp/Frame.png", "disk");
    MountArchiveWith("bmp\\frame.png", "archive");
    MountArchiveWith("bmp\\Only.png", "archive only");

    FindRecord record;
    int fromArchive = -1;
    ASSERT_TRUE(FindDataFile("BMP\\FRAME.PNG", &record, &fromArchive));
    EXPECT_EQ(fromArchive, 0) << "a loose file overrides the archives";
    EXPECT_EQ(record.path, Base(kBaseProgram) + "BMP\\FRAME.PNG");
    EXPECT_EQ(record.sizeLow, 4u);
    EXPECT_EQ(ReadAll("bmp/frame.png"), "disk");

    ASSERT_TRUE(FindDataFile("bmp\\ONLY.png", &record, &fromArchive));
    EXPECT_EQ(fromArchive, 1);
    EXPECT_EQ(record.path, "Only.png") << "the entry's own name";
    EXPECT_EQ(record.sizeLow, 12u);
    EXPECT_EQ(ReadAll("bmp\\only.PNG"), "archive only");
    EXPECT_EQ(ReadAll(Base(kBaseProgram) + "bmp\\Only.png"), "archive only")
        << "a path below the program folder is found inside the archives";

    EXPECT_FALSE(FindDataFile("bmp\\none.png", &record, &fromArchive));
    // fromArchive tells where the search ended, not whether it succeeded, so the return value has
    // to be checked first.
    EXPECT_EQ(fromArchive, 1) << "the archives were asked last";
}

TEST_F(DataPathTest, NamesWithAColonOrAnAbsolutePathBypassTheProgramFolder)
{
    folders.root.Write("program/x:y.txt", "program");
    folders.root.Write("elsewhere/x:y.txt", "working folder");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back before anything is
    // checked. A relative name with a colon is looked up from there, not from the program folder.
    std::filesystem::current_path(folders.root.File("elsewhere"));
    const std::string viaColon = ReadAll("x:y.txt");
    std::filesystem::current_path(previous);
    EXPECT_EQ(viaColon, "working folder");

    const std::string absolute = platform::Utf8ToCp932(folders.root.File("elsewhere/x:y.txt"));
    int fromArchive = -1;
    EXPECT_EQ(ReadAll(absolute, &fromArchive), "working folder");
    EXPECT_EQ(fromArchive, 0);
}

TEST_F(DataPathTest, ReadsTheWholeFileOrUpToACount)
{
    folders.root.Write("program/data/items.dat", "0123456789");
    // This points into the shared buffer of MakeDataPath, so the test must not build another path
    // before the loop ends.
    const char* path = MakeDataPath(kAssetData, "items");
    // A maximum of 0 means no limit, and one above the file's ten bytes reads just the ten.
    struct Case {
        DWORD maximum;
        bool ownBuffer;
        std::string expected;
    } cases[] = {
        {0, false, "0123456789"}, {4, false, "0123"}, {100, false, "0123456789"}, {6, true, "012345"},
        {100, true, "0123456789"},
    };
    for (const Case& c : cases) {
        char own[128];
        DWORD count = 0;
        void* bytes = ReadDataFile(path, &count, c.maximum, c.ownBuffer ? own : nullptr);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(bytes), count), c.expected) << c.maximum;
        if (c.ownBuffer)
            EXPECT_EQ(bytes, own);
        else
            LocalFree(bytes);
    }
}

TEST_F(DataPathTest, AMissingFileIsLoggedAndGivesNothing)
{
    LogStartFile();
    // Starts at a wrong value to show that a failed read sets the count to 0.
    DWORD count = 99;
    EXPECT_EQ(ReadDataFile("data\\none.dat", &count, 0, nullptr), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(folders.root.Read("data/SorawataWorks/Tamaro/Tamaro.log"), "File not found. : data\\none.dat\r\n");
}

} // namespace
