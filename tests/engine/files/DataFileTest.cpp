/*
 * Checks the writing and reading of data files against real folders on disk: plain and compressed
 * saves, and the file class beneath direct reads and writes. A save must either replace the old
 * file whole or leave it as it was, with no temporary file behind, so the failure tests look at
 * the folder's names as well as the result. Compressed reads hand back a buffer the caller frees
 * with LocalFree, or null with a length of 0. Out values are often set to odd numbers before a
 * call to prove that the call wrote them.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/files/File.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Memory.h"
#include "tests/support/DataFolders.h"

namespace {

// The test framework builds a new fixture object for each test, so each one gets its own
// DataFolders and the first can count on there being no save folder.
class DataFileTest : public testing::Test {
protected:
    // The names in a folder, to see that no temporary file was left behind.
    static std::vector<std::string> Names(const std::string& folder)
    {
        std::vector<std::string> names;
        // The order of a directory_iterator is unspecified, so the result can be compared directly
        // only while one name is expected.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    DataFolders folders;
};

TEST_F(DataFileTest, SaveKindOneGoesToTheSaveFolderMadeByTheFirstWrite)
{
    EXPECT_FALSE(std::filesystem::exists(folders.Documents("save")));
    EXPECT_TRUE(WriteDataFile(MakeDataPath(kAssetSave, 1), "abc", 3));
    EXPECT_EQ(folders.root.Read("data/SorawataWorks/Tamaro/save/save001.dat"), "abc");

    EXPECT_TRUE(WriteDataFile(MakeDataPath(kAssetSave, 1), "xy", 2));
    // The second text is shorter on purpose: writing over the old bytes in place would leave
    // "xyc".
    EXPECT_EQ(folders.root.Read("data/SorawataWorks/Tamaro/save/save001.dat"), "xy") << "replaced whole";
    EXPECT_TRUE(WriteDataFile(MakeDataPath(kAssetSave, 1), nullptr, 5));
    EXPECT_EQ(folders.root.Read("data/SorawataWorks/Tamaro/save/save001.dat"), "") << "a null buffer leaves it empty";
}

TEST_F(DataFileTest, WritesFindExistingFoldersInAnyCase)
{
    // Writing this file creates the folder with a capital S. On a file system that tells case
    // apart, a plain lookup of "save" would miss it and a second folder would be made.
    folders.root.Write("data/SorawataWorks/Tamaro/Save/keep.txt", "");
    EXPECT_TRUE(WriteDataFile(MakeDataPath(kAssetSave, 2), "two", 3));
    EXPECT_EQ(folders.root.Read("data/SorawataWorks/Tamaro/Save/save002.dat"), "two");
}

TEST_F(DataFileTest, AWriteCutShortLeavesTheOldFileIntact)
{
    const char* path = MakeDataPath(kAssetSave, 3);
    ASSERT_TRUE(WriteDataFile(path, "old save", 8));

    // The temporary file is made, then the disk "fills": the write fails part
    // of the way through.
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit is lowered; the hard one stays, so the old value can be put back.
    rlimit limit = previous;
    limit.rlim_cur = 4096;
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write call reports an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    // Far more than the 4096 bytes allowed, so the write starts and then stops short.
    const std::string big(100000, 'n');
    const bool written = WriteDataFile(path, big.data(), static_cast<DWORD>(big.size()));
    // Limit and handler belong to the whole process, so both are restored before the checks and
    // the tests that follow.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written) << "a short write is a failure";
    EXPECT_EQ(folders.root.Read("data/SorawataWorks/Tamaro/save/save003.dat"), "old save");
    EXPECT_EQ(Names(folders.Documents("save")), std::vector<std::string>{"save003.dat"});
}

TEST_F(DataFileTest, AWriteThatCannotReplaceTheFileFails)
{
    // A folder takes the save's name, and it is not empty, so a finished temporary file cannot be
    // renamed over it.
    std::filesystem::create_directories(folders.Documents("save/save004.dat/inside"));
    EXPECT_FALSE(WriteDataFile(MakeDataPath(kAssetSave, 4), "new", 3));
    EXPECT_TRUE(std::filesystem::is_directory(folders.Documents("save/save004.dat/inside")));
    EXPECT_EQ(Names(folders.Documents("save")), std::vector<std::string>{"save004.dat"});
}

TEST_F(DataFileTest, CompressedFilesRoundTripAndShortOrDamagedOnesGiveNothing)
{
    const std::string image = "save image with a header and blocks";
    const char* path = MakeDataPath(kAssetSave, 5);
    ASSERT_TRUE(WriteCompressedDataFile(path, image.data(), static_cast<DWORD>(image.size()), -9));
    DWORD length = 0;
    void* back = ReadCompressedDataFile(path, &length);
    ASSERT_NE(back, nullptr);
    // Built from the reported length, since the buffer is not assumed to end in a zero byte.
    EXPECT_EQ(std::string(static_cast<const char*>(back), length), image);
    LocalFree(back);

    ASSERT_TRUE(WriteCompressedDataFile(path, nullptr, 0, -1));
    back = ReadCompressedDataFile(path, &length);
    ASSERT_NE(back, nullptr) << "an empty image is still an image";
    EXPECT_EQ(length, 0u);
    LocalFree(back);

    // The first string contains zero bytes, so its length is given; without it the text would end
    // at the first of them.
    for (const std::string& bytes : {std::string("ZF\x01\x00\x05\x00\x00\x00\x02\x00\x00", 11), std::string(30, 'Z')}) {
        folders.root.Write("data/SorawataWorks/Tamaro/save/save005.dat", bytes);
        // A value no failed read should leave, so the 0 below proves the length was reset.
        length = 77;
        EXPECT_EQ(ReadCompressedDataFile(path, &length), nullptr) << bytes.size() << " bytes";
        EXPECT_EQ(length, 0u);
    }
    EXPECT_EQ(ReadCompressedDataFile(MakeDataPath(kAssetSave, 6), &length), nullptr) << "missing";
}

TEST_F(DataFileTest, PlainFilesOpenReadWriteSeekAndTell)
{
    // The path is turned into code page 932 for the file class, and keeps its backslashes and
    // folders that do not exist yet.
    const std::string name = platform::Utf8ToCp932(folders.Temporary("new\\folder\\file.bin"));
    _CFile file(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(file.IsOpen()) << "missing folders are made";
    DWORD done = 9;
    // A null buffer succeeds and writes nothing, even with a length of 10; the size of 10 checked
    // below confirms it added no bytes.
    EXPECT_TRUE(file.Write(nullptr, 10, &done));
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(file.Write("0123456789", 10, &done));
    DWORD high = 1;
    EXPECT_EQ(file.GetSize(&high), 10u);
    EXPECT_EQ(high, 0u);

    // Four back from the end of ten bytes is position 6, as Tell then reports.
    EXPECT_TRUE(file.Seek(-4, FILE_END, nullptr)) << "without a high word the low word's sign counts";
    LONG positionHigh = -1;
    EXPECT_EQ(file.Tell(&positionHigh), 6u);
    EXPECT_EQ(positionHigh, 0);
    char buffer[8] = {};
    // Eight bytes are asked for and four remain: the read succeeds and done holds the shorter
    // count.
    EXPECT_TRUE(file.Read(buffer, 8, &done));
    EXPECT_EQ(std::string(buffer, done), "6789");

    LONG seekHigh = 0;
    EXPECT_TRUE(file.Seek(2, FILE_BEGIN, &seekHigh));
    EXPECT_EQ(file.Tell(nullptr), 2u);
    // With a high word given, the two halves form one 64-bit offset. A high word of -1 and a low
    // word of 0 make -4294967296, which lies before the start, so the seek fails.
    seekHigh = -1;
    EXPECT_FALSE(file.Seek(0, FILE_BEGIN, &seekHigh));
    EXPECT_NE(file.LastError(), 0u);

    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open((name + ".missing").c_str(), GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    // Error 2 is the Win32 code for a file not found; the folder exists by now and only the file
    // is missing.
    EXPECT_EQ(file.LastError(), 2u);
}

} // namespace
