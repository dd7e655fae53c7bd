/*
 * Checks the archive reader from mounting to reading, on archives built by the tests. PakFile
 * lists go through WriteTestPak for sound archives; for damaged ones MakeParts gives a PakImage, a
 * test changes its bytes, and Assemble puts it together again, so that only the intended part is
 * wrong. Most tests use their own _CPack, while the last three mount through MountPacks into the
 * global g_PackSet and poll ArePacksMounted before they count on the result. A mount with a null
 * event returns when it is done; with an event, or through MountPacks, workers finish it later.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/LittleEndian.h"
#include "engine/system/Log.h"
#include "engine/files/PakSet.h"
#include "engine/files/PakFormat.h"
#include "platform/os/TextEncoding.h"
#include "tests/support/DataFolders.h"
#include "tests/support/PakFixtures.h"

namespace {

constexpr int kDirectoryDamaged = ERROR_BAD_FORMAT;
// Directories and whole entries inflate with libdeflate, zlib taking what it
// refuses; zlib alone is the rule both must give.
constexpr WholeInflater kInflaters[] = {WholeInflater::Libdeflate, WholeInflater::Zlib};

const char* InflaterName(WholeInflater inflater) { return inflater == WholeInflater::Zlib ? "zlib" : "libdeflate"; }

// Bytes that do not pack, so their stream is as large as they are.
std::string Incompressible(size_t size)
{
    std::mt19937 random(33);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

class PakTest : public testing::Test {
protected:
    void SetUp() override { LogStartFile(); }

    // Writes an archive into the program folder; its game path.
    std::string Archive(const std::string& name, const std::vector<PakFile>& files)
    {
        WriteTestPak(folders.Program(name), files);
        return GamePath(name);
    }

    std::string ArchiveBytes(const std::string& name, const std::string& bytes)
    {
        folders.root.Write("program/" + name, bytes);
        return GamePath(name);
    }

    // Mount takes its path in code page 932, while the fixtures that write the file take UTF-8.
    std::string GamePath(const std::string& name) const { return platform::Utf8ToCp932(folders.Program(name)); }

    static std::string ReadWhole(_CPack& pack, const char* name)
    {
        // The first call has no buffer and only asks for the size, which comes from the entry's
        // record. So an entry with damaged data passes here and gives "(failed)" from the second
        // call, while "(missing)" means that the name was not found.
        DWORD size = 0;
        if (!pack.Read(name, nullptr, 0, &size))
            return "(missing)";
        std::string bytes(size, '\0');
        DWORD read = 0;
        if (!pack.Read(name, bytes.data(), size, &read))
            return "(failed)";
        bytes.resize(read);
        return bytes;
    }

    // Every name a search finds, continuing with null names.
    static std::vector<std::string> FindAll(_CPack& pack, const char* pattern)
    {
        std::vector<std::string> names;
        FindRecord record;
        // The record carries the state of the search, so the same one must be passed again with a
        // null pattern to get the next match.
        for (bool found = pack.Find(&record, pattern); found; found = pack.Find(&record, nullptr))
            names.push_back(record.path);
        return names;
    }

    std::string Log() const { return folders.root.Read("data/SorawataWorks/Tamaro/Tamaro.log"); }

    DataFolders folders;
};

TEST_F(PakTest, FindsAndReadsEntriesInAnyCase)
{
    const std::string picture(200000, 'p');
    _CPack pack;
    ASSERT_TRUE(pack.Mount(Archive("a.pak", {{"bmp\\effect\\Spark.png", picture, 5}, {"data\\items.dat", "items"}}).c_str(),
                           0, nullptr));
    FindRecord record;
    ASSERT_TRUE(pack.Find(&record, "BMP\\EFFECT\\spark.PNG"));
    EXPECT_EQ(record.path, "Spark.png");
    EXPECT_EQ(record.sizeLow, picture.size());
    EXPECT_EQ(record.lastWriteTime.dwLowDateTime, 5u);
    EXPECT_EQ(record.attributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(pack.Find(&record, "b*"));
    EXPECT_EQ(record.path, "bmp");
    EXPECT_EQ(record.attributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

    EXPECT_EQ(ReadWhole(pack, "bmp/effect\\spark.png"), picture);
    char three[3];
    DWORD read = 0;
    EXPECT_TRUE(pack.Read("data\\items.dat", three, 3, &read));
    EXPECT_EQ(std::string(three, read), "ite") << "a smaller count reads only that many";
    EXPECT_FALSE(pack.Read("data\\none.dat", three, 3, &read));
    EXPECT_EQ(pack.LastError(), 2u);
    EXPECT_FALSE(pack.Read("data", three, 3, &read)) << "a folder has no data";
    // The folders bmp, bmp\effect and data are not counted; the 5 added to the picture's size is
    // the text "items".
    EXPECT_EQ(pack.GetFileCount(), 2u);
    EXPECT_EQ(pack.GetTotalSize(), picture.size() + 5);
}

TEST_F(PakTest, WildcardsMatchNamesWithoutExtensionOnlyThroughTheirDot)
{
    _CPack pack;
    ASSERT_TRUE(pack.Mount(Archive("a.pak", {{"b.txt", ""}, {"A.txt", ""}, {"README", "me"}, {"c.dat", ""}}).c_str(), 0,
                           nullptr));
    // Matches come sorted by name without regard to case, not in the order listed for the archive.
    // README matches because a name without extension is compared as if it ended in a dot.
    EXPECT_EQ(FindAll(pack, "*.*"), (std::vector<std::string>{"A.txt", "b.txt", "c.dat", "README"}));
    EXPECT_EQ(FindAll(pack, "*.TXT"), (std::vector<std::string>{"A.txt", "b.txt"}));
    EXPECT_EQ(FindAll(pack, "?.*"), (std::vector<std::string>{"A.txt", "b.txt", "c.dat"}));
    EXPECT_TRUE(FindAll(pack, "README").empty()) << "the bare name of a name without extension";
    EXPECT_EQ(FindAll(pack, "readme."), std::vector<std::string>{"README"});
    FindRecord found;
    ASSERT_TRUE(pack.Find(&found, "r*"));
    char buffer[8];
    DWORD read = 0;
    EXPECT_FALSE(pack.Read(found.path.c_str(), buffer, sizeof buffer, &read)) << "the bare name again";
    // ReadFound takes the entry from the search record and compares no name, so it reaches README
    // where its bare name cannot.
    EXPECT_TRUE(pack.ReadFound(found, buffer, sizeof buffer, &read)) << "the entry found";
    EXPECT_EQ(std::string(buffer, read), "me");
    FindRecord fresh;
    EXPECT_FALSE(pack.Find(&fresh, nullptr)) << "nothing to continue";
}

TEST_F(PakTest, DoubleByteNamesCompareWholeAndOnlyLettersFold)
{
    _CPack pack;
    // ソ ends in byte 5C, the code of the backslash, so a path split byte by byte would break the
    // folder's name in two.
    ASSERT_TRUE(pack.Mount(Archive("a.pak", {{"ア.txt", "a"}, {"ソ\\in.txt", "so"}, {"Letters.TXT", "l"}}).c_str(), 0,
                           nullptr));
    FindRecord record;
    EXPECT_FALSE(pack.Find(&record, "ヂ.txt")) << "ヂ (83 61) is not ア (83 41)";
    EXPECT_TRUE(pack.Find(&record, "ア.TXT"));
    // '?' is one byte, so a double-byte character takes two; the trail byte
    // left over after one is compared as it is, never folded.
    struct Case {
        const char* pattern;
        const char* found;
    } cases[] = {
        {"??.txt", "ア.txt"}, {"?.txt", nullptr}, {"???.txt", nullptr},
        {"?A.txt", "ア.txt"}, {"?a.txt", nullptr}, {"*A.TXT", "ア.txt"},
    };
    // With ア as 83 41, the pattern ?A.txt matches since ? takes 83 and A equals 41; ?a.txt fails
    // because 61 is not 41 and a trail byte is not folded.
    for (const Case& c : cases) {
        FindRecord search;
        EXPECT_EQ(pack.Find(&search, c.pattern), c.found != nullptr) << c.pattern;
        if (c.found != nullptr) {
            EXPECT_EQ(search.path, c.found) << c.pattern;
        }
    }
    EXPECT_EQ(ReadWhole(pack, "ソ\\IN.TXT"), "so") << "the trail byte of ソ is no separator";
    EXPECT_EQ(ReadWhole(pack, "letters.txt"), "l");
}

TEST_F(PakTest, ModesSettleAFilePresentInTwoArchives)
{
    // Mode 0 keeps the entry with the later time, and the first one mounted on a tie. Mode 1 lets
    // the second replace it even when older, and mode 2 keeps the first even when the second is
    // newer.
    struct Case {
        int mode;
        uint64_t firstTime, secondTime;
        const char* winner;
    } cases[] = {
        {0, 1, 2, "second"}, {0, 2, 1, "first"}, {0, 7, 7, "first"},
        {1, 2, 1, "second"}, {2, 1, 2, "first"},
    };
    for (const Case& c : cases) {
        _CPack pack;
        ASSERT_TRUE(pack.Mount(Archive("1.pak", {{"se\\a.wav", "first", c.firstTime}}).c_str(), c.mode, nullptr));
        ASSERT_TRUE(pack.Mount(Archive("2.pak", {{"SE\\A.wav", "second", c.secondTime}}).c_str(), c.mode, nullptr));
        EXPECT_EQ(ReadWhole(pack, "se\\a.wav"), c.winner) << "mode " << c.mode << ", " << c.firstTime << "/" << c.secondTime;
        EXPECT_EQ(pack.GetFileCount(), 1u);
        // A replaced entry's size must leave the total: when "second" wins, the total is 6, not
        // 11.
        EXPECT_EQ(pack.GetTotalSize(), std::string(c.winner).size());
    }
}

TEST_F(PakTest, MountOrderSettlesDuplicatesWhicheverWorkerEndsFirst)
{
    // The first archive's directory is large, so its worker ends last.
    std::vector<PakFile> large;
    for (int i = 0; i < 1000; ++i)
        large.push_back({"bulk\\" + std::to_string(i) + ".dat", ""});
    large.push_back({"se\\a.wav", "first", 7});
    Archive("1.pak", large);
    Archive("2.pak", {{"se\\a.wav", "second", 7}});
    Archive("3.pak", {{"se\\a.wav", "third", 7}});
    struct Case {
        int mode;
        const char* winner;
    } cases[] = {{0, "first"}, {1, "third"}, {2, "first"}};
    for (const Case& c : cases) {
        _CPack pack;
        std::vector<HANDLE> events;
        for (const char* name : {"1.pak", "2.pak", "3.pak"}) {
            // An event lets Mount return before the archive is merged, so the three can be read
            // side by side and must all be waited for before the pack is checked.
            events.push_back(CreateEventA(nullptr, TRUE, FALSE, nullptr));
            ASSERT_TRUE(pack.Mount(GamePath(name).c_str(), c.mode, events.back()));
        }
        WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), TRUE, INFINITE);
        for (HANDLE event : events)
            CloseHandle(event);
        // All three entries carry time 7, so mode 0 sees a tie and the order of merging alone
        // decides. Merging in the order the workers finish could let "second" or "third" win modes
        // 0 and 2.
        EXPECT_EQ(ReadWhole(pack, "se\\a.wav"), c.winner) << "mode " << c.mode;
        EXPECT_EQ(pack.GetFileCount(), 1001u) << "mode " << c.mode;
    }
}

// A blocking mount comes after the archives mounted before it with an event
// and still being read: it returns once they are merged, and a name they
// share is settled with theirs first.
TEST_F(PakTest, ABlockingMountWaitsForTheMountsBeforeIt)
{
    Archive("1.pak", {{"bulk\\0.dat", "zero"}, {"se\\a.wav", "first", 7}});
    Archive("2.pak", {{"se\\a.wav", "second", 7}});
    // In both modes the entry merged first wins here, by the equal times in mode 0 and by rule in
    // mode 2, so the result shows the order of merging.
    for (int mode : {0, 2}) {
        HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        {
            // The inner block destroys the pack before the two handles its workers use are closed.
            _CPack pack;
            // The gate stays unset while the second mount runs, so that mount cannot depend on the
            // held worker: the first archive has to be merged without it.
            pack.HoldWorkersForTesting(gate);
            ASSERT_TRUE(pack.Mount(GamePath("1.pak").c_str(), mode, first));
            EXPECT_TRUE(pack.Mount(GamePath("2.pak").c_str(), mode, nullptr)) << "mode " << mode;
            // A timeout of 0 only polls, so the event must already be set when Mount returns.
            EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0)
                << "mode " << mode << ": returned before the first archive was merged";
            EXPECT_EQ(ReadWhole(pack, "se\\a.wav"), "first") << "mode " << mode;
            EXPECT_EQ(pack.GetFileCount(), 2u) << "mode " << mode;
            SetEvent(gate); // the first worker may still wait for it
        }
        CloseHandle(first);
        CloseHandle(gate);
    }
}

TEST_F(PakTest, TwoSpellingsOfOneFolderMerge)
{
    // The folders are one although their spellings differ, so either spelling reaches files from
    // both archives and a search lists them together.
    _CPack pack;
    ASSERT_TRUE(pack.Mount(Archive("1.pak", {{"MIXED\\a.txt", "a"}}).c_str(), 0, nullptr));
    ASSERT_TRUE(pack.Mount(Archive("2.pak", {{"mixed\\b.txt", "b"}}).c_str(), 0, nullptr));
    EXPECT_EQ(ReadWhole(pack, "mixed\\A.txt"), "a");
    EXPECT_EQ(ReadWhole(pack, "MIXED\\b.TXT"), "b");
    EXPECT_EQ(FindAll(pack, "Mixed\\*.*"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(pack.GetFileCount(), 2u);
}

TEST_F(PakTest, AFileAndAFolderOfOneNameKeepTheFirstAndTheCounts)
{
    const std::vector<PakFile> file = {{"x.d", "file"}};
    const std::vector<PakFile> folder = {{"X.D\\y.txt", "yy"}, {"X.D\\deep\\w.txt", "www"}, {"z.txt", "zzzz"}};
    {
        _CPack pack;
        ASSERT_TRUE(pack.Mount(Archive("1.pak", file).c_str(), 0, nullptr));
        ASSERT_TRUE(pack.Mount(Archive("2.pak", folder).c_str(), 0, nullptr));
        EXPECT_EQ(ReadWhole(pack, "x.d"), "file");
        EXPECT_EQ(ReadWhole(pack, "x.d\\y.txt"), "(missing)");
        EXPECT_EQ(ReadWhole(pack, "z.txt"), "zzzz") << "records after the folder stay in step";
        // What is left is x.d and z.txt with 4 bytes each; y.txt and w.txt go with their folder
        // and count nowhere.
        EXPECT_EQ(pack.GetFileCount(), 2u);
        EXPECT_EQ(pack.GetTotalSize(), 8u);
    }
    {
        _CPack pack;
        ASSERT_TRUE(pack.Mount(Archive("1.pak", folder).c_str(), 0, nullptr));
        ASSERT_TRUE(pack.Mount(Archive("2.pak", file).c_str(), 0, nullptr));
        EXPECT_EQ(ReadWhole(pack, "x.d\\deep\\w.txt"), "www");
        EXPECT_EQ(ReadWhole(pack, "x.d"), "(missing)");
        // Here the file x.d is dropped instead: 2 + 3 + 4 bytes from y.txt, w.txt and z.txt make
        // 9.
        EXPECT_EQ(pack.GetFileCount(), 3u);
        EXPECT_EQ(pack.GetTotalSize(), 9u);
    }
    EXPECT_NE(Log().find("2.pak: \"x.d\" is a folder in an earlier archive; the file here is left out"), std::string::npos)
        << Log();
}

// An archive's parts, to damage before they are put together.
struct Parts {
    // The directory is still unpacked here, so records can be changed at plain offsets; Assemble
    // then packs it and writes headers that fit the changed bytes.
    PakImage image;
    std::string Assemble(int level = kPakDefaultLevel) const
    {
        std::string archive, error;
        EXPECT_TRUE(AssemblePak(image, level, &archive, &error)) << error;
        return archive;
    }
};

Parts MakeParts(const std::vector<PakFile>& files)
{
    Parts parts;
    std::string error;
    EXPECT_TRUE(BuildPakImage(PakTree(files), kPakDefaultLevel, &parts.image, &error)) << error;
    return parts;
}

// An archive of the single file at `path` whose record has one field
// changed, 64 bits wide or 32. The records of the folders on its path come
// before it, each its fixed part and its name with a zero byte.
std::string WithRecord(const std::string& path, const std::string& text, int field, uint64_t value, bool wide)
{
    Parts parts = MakeParts({{path, text}});
    // Skips one folder record per backslash. For "d\t.txt" that is kPakRecordSize + 1 + 1, the
    // fixed part, the letter and its zero byte; for "t.txt" the offset stays 0.
    size_t record = 0;
    for (size_t begin = 0, end = 0; (end = path.find('\\', begin)) != std::string::npos; begin = end + 1)
        record += kPakRecordSize + (end - begin) + 1;
    char* at = parts.image.directory.data() + record + field;
    // The width must fit the field: a 32-bit field written with 64 bits would overwrite the four
    // bytes after it.
    if (wide)
        StoreLE64(at, value);
    else
        StoreLE32(at, static_cast<uint32_t>(value));
    return parts.Assemble();
}

// The second header's fields in assembled bytes.
std::string WithSecondHeaderField(std::string archive, int field, uint32_t value)
{
    StoreLE32(archive.data() + kPakHeaderSize + field, value);
    return archive;
}

TEST_F(PakTest, DamagedArchivesAreRefusedWithALineNamingThem)
{
    const std::vector<PakFile> files = {{"a\\b.txt", "bee"}, {"c.txt", "sea"}};
    const std::string good = MakeParts(files).Assemble();
    const uint32_t storedDirectory = LoadLE32(good.data() + kPakHeaderSize + PakField::kStoredDirectorySize);
    const uint32_t directorySize = LoadLE32(good.data() + kPakHeaderSize + PakField::kDirectorySize);

    // The change is made before assembly, so the headers and stored sizes agree with it and the
    // damage is met only when the records are walked.
    auto withDirectory = [&](auto change) {
        Parts parts = MakeParts(files);
        change(parts.image);
        return parts.Assemble();
    };
    // Makes one file 70 folders down, a depth the mount must refuse though the archive is
    // otherwise sound.
    std::vector<PakFile> deep(1);
    for (int i = 0; i < 70; ++i)
        deep[0].path += "d\\";
    deep[0].path += "f.txt";

    // The good archive has two entries at the root, a and c.txt, so a root count of 3 asks for a
    // record past the last one. The first record is the folder a, whose size field holds its
    // number of children: 1, where the case claims 9.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong magic", "PAC" + good.substr(3)},
        {"non-zero word at 10", good.substr(0, 10) + "\x01" + good.substr(11)},
        {"first header cut short", good.substr(0, 10)},
        {"second header cut short", good.substr(0, 30)},
        {"directory past the end", good.substr(0, kPakHeaderSize + kPakSecondHeaderSize + storedDirectory - 1)},
        {"impossible directory size", WithSecondHeaderField(good, PakField::kDirectorySize, 0x7FFFFFFF)},
        {"directory larger than stated", WithSecondHeaderField(good, PakField::kDirectorySize, directorySize - 1)},
        {"directory smaller than stated", WithSecondHeaderField(good, PakField::kDirectorySize, directorySize + 1)},
        {"root count beyond the records", WithSecondHeaderField(good, PakField::kRootCount, 3)},
        {"huge root count", WithSecondHeaderField(good, PakField::kRootCount, 0xFFFFFFFF)},
        {"folder count beyond the records",
         withDirectory([](PakImage& image) { StoreLE32(image.directory.data() + PakField::kSize, 9); })},
        {"name without its zero byte", withDirectory([](PakImage& image) { image.directory.pop_back(); })},
        {"damaged directory stream", [&] {
             std::string bytes = good;
             // Changing every third byte from the third on leaves all sizes right, so only the
             // inflating, or what it yields, can show the damage.
             for (uint32_t i = 2; i < storedDirectory; i += 3)
                 bytes[kPakHeaderSize + kPakSecondHeaderSize + i] ^= 0x55;
             return bytes;
         }()},
        {"folders nested too deep", MakeParts(deep).Assemble()},
        {"folder without a name", MakeParts({{"\\c.txt", "sea"}}).Assemble()},
    };
    for (const Case& c : cases)
        for (WholeInflater inflater : kInflaters) {
            LogStartFile();
            _CPack pack(inflater);
            EXPECT_FALSE(pack.Mount(ArchiveBytes("bad.pak", c.bytes).c_str(), 0, nullptr)) << c.what;
            EXPECT_EQ(pack.LastError(), static_cast<DWORD>(kDirectoryDamaged)) << c.what;
            // A refused archive adds nothing, not even the entries whose records came before the
            // damage.
            EXPECT_EQ(pack.GetFileCount(), 0u) << c.what;
            EXPECT_NE(Log().find("PAK: " + GamePath("bad.pak") + ": "), std::string::npos)
                << c.what << ", " << InflaterName(inflater) << "\n" << Log();
        }
    _CPack pack;
    EXPECT_FALSE(pack.Mount(GamePath("none.pak").c_str(), 0, nullptr));
    EXPECT_EQ(pack.LastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    std::filesystem::create_directories(folders.Program("folder.pak"));
    EXPECT_FALSE(pack.Mount(GamePath("folder.pak").c_str(), 0, nullptr));
}

TEST_F(PakTest, CorruptEntriesFailToRead)
{
    const std::string text(100000, 't');
    auto withRecord = [&](int field, uint64_t value, bool wide) {
        return WithRecord("t.txt", text, field, value, wide);
    };
    Parts flipped = MakeParts({{"t.txt", text}});
    for (size_t i = 0; i < flipped.image.data.size(); i += 7)
        flipped.image.data[i] ^= 0x33;

    // The size raised by one asks for a byte the stream does not have; a stored size of 20 ends
    // the input before 100000 bytes are out.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"damaged data", flipped.Assemble()},
        {"recorded size too large", withRecord(PakField::kSize, text.size() + 1, true)},
        {"no stream for a recorded size", withRecord(PakField::kStoredSize, 0, false)},
        {"stored size too small", withRecord(PakField::kStoredSize, 20, false)},
    };
    for (const Case& c : cases) {
        std::string reasons[2];
        DWORD errors[2] = {};
        for (int i = 0; i < 2; ++i) {
            LogStartFile();
            _CPack pack(kInflaters[i]);
            // Mounting does not look into the data, so these archives mount and fail only when the
            // entry is read.
            ASSERT_TRUE(pack.Mount(ArchiveBytes("bad.pak", c.bytes).c_str(), 0, nullptr)) << c.what;
            EXPECT_EQ(ReadWhole(pack, "t.txt"), "(failed)") << c.what << ", " << InflaterName(kInflaters[i]);
            errors[i] = pack.LastError();
            const std::string log = Log();
            const size_t at = log.find("_CPack::Read: t.txt: ");
            reasons[i] = at == std::string::npos ? "(no line)" : log.substr(at, log.find('\n', at) - at);
        }
        EXPECT_NE(errors[0], 0u) << c.what;
        EXPECT_EQ(errors[0], errors[1]) << c.what << ": the same error whoever inflates";
        EXPECT_EQ(reasons[0], reasons[1]) << c.what << ": the same log line whoever inflates";
    }
}

// An entry whose stored data does not lie within the file (a download that
// stopped part-way keeps its directory) is found when the archive mounts,
// not when the entry is first read, at the root as in a folder.
TEST_F(PakTest, DataPastTheEndOfTheFileRefusesTheMount)
{
    const std::string text(100000, 't');
    for (const std::string path : {"t.txt", "d\\t.txt"}) {
        auto withRecord = [&](int field, uint64_t value, bool wide) {
            return WithRecord(path, text, field, value, wide);
        };
        // The data is the last part of an archive, so cutting image.data.size() bytes off the end
        // leaves the headers and directory whole.
        const Parts parts = MakeParts({{path, text}});
        const std::string good = parts.Assemble();
        // 1 << 40 has its low 32 bits all zero, so it would look like offset 0 if it were cut to
        // 32 bits. 0xFFFFFFFFFFFFFF00 is -256 when read as signed. Both must be refused by their
        // full unsigned value.
        struct Case {
            const char* what;
            std::string bytes;
        } cases[] = {
            {"stored size past the end", withRecord(PakField::kStoredSize, 0xFFFFFF, false)},
            {"offset past the end", withRecord(PakField::kOffset, 1ULL << 40, true)},
            {"offset beyond any file", withRecord(PakField::kOffset, 0xFFFFFFFFFFFFFF00ULL, true)},
            {"data cut short by ten bytes", good.substr(0, good.size() - 10)},
            {"cut right after the directory", good.substr(0, good.size() - parts.image.data.size())},
        };
        for (const Case& c : cases) {
            LogStartFile();
            _CPack pack;
            EXPECT_FALSE(pack.Mount(ArchiveBytes("cut.pak", c.bytes).c_str(), 0, nullptr)) << c.what << ", " << path;
            EXPECT_EQ(pack.LastError(), static_cast<DWORD>(ERROR_BAD_FORMAT)) << c.what << ", " << path;
            EXPECT_NE(Log().find("cut.pak: the data of \"t.txt\" runs past the end of the file"), std::string::npos)
                << c.what << ", " << path << "\n" << Log();
            FindRecord found;
            EXPECT_FALSE(pack.Find(&found, path.c_str())) << c.what << ", " << path;
        }
        _CPack whole;
        EXPECT_TRUE(whole.Mount(ArchiveBytes("whole.pak", good).c_str(), 0, nullptr))
            << "the data ends at the file's end, " << path;
    }
}

TEST_F(PakTest, EntriesHoldWhatTheirRecordedSizeSays)
{
    std::string text(100000, '\0');
    // A cycle of 23 letters packs well, yet bytes read from a shifted place show as wrong letters.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 23);
    const std::string noise = Incompressible(200000);
    const std::string bigNoise = Incompressible(1500000);
    auto archive = [&](const std::string& data, auto change) {
        Parts parts = MakeParts({{"t.txt", data}});
        change(parts.image);
        return parts.Assemble();
    };
    auto recordedSize = [](uint64_t size) {
        // The inner lambda copies size, since the parameter is gone by the time archive() calls
        // it.
        return [size](PakImage& image) { StoreLE64(image.directory.data() + PakField::kSize, size); };
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"an empty entry stored without a stream", archive("", [](PakImage& image) {
             // Having no stream is allowed here because the recorded size is 0 as well; with a
             // recorded size above 0 it is an error.
             StoreLE32(image.directory.data() + PakField::kStoredSize, 0);
             image.data.clear();
         }), ""},
        {"a stream one byte longer than recorded", archive(text, recordedSize(text.size() - 1)),
         text.substr(0, text.size() - 1)},
        {"a stream far longer than recorded", archive(text, recordedSize(10)), text.substr(0, 10)},
        // Stored streams of these sizes are read whole into memory: one of
        // the pack's read buffer, grown, and one beyond what it keeps.
        {"a stream stored in 200 KB", archive(noise, [](PakImage&) {}), noise},
        {"a stream stored in 1.5 MB", archive(bigNoise, [](PakImage&) {}), bigNoise},
        {"a 1.5 MB stream longer than recorded", archive(bigNoise, recordedSize(bigNoise.size() - 7)),
         bigNoise.substr(0, bigNoise.size() - 7)},
    };
    for (const Case& c : cases)
        for (WholeInflater inflater : kInflaters) {
            _CPack pack(inflater);
            ASSERT_TRUE(pack.Mount(ArchiveBytes("t.pak", c.bytes).c_str(), 0, nullptr)) << c.what;
            EXPECT_EQ(ReadWhole(pack, "t.txt"), c.expected) << c.what << ", " << InflaterName(inflater);
            // The buffer has 100 bytes more than the entry, so a read that ran on into a longer
            // stream would show in the count.
            std::string roomy(c.expected.size() + 100, '#');
            DWORD read = 12345;
            EXPECT_TRUE(pack.Read("t.txt", roomy.data(), static_cast<DWORD>(roomy.size()), &read)) << c.what;
            EXPECT_EQ(read, c.expected.size()) << c.what << ": a larger count reads the recorded size";
            EXPECT_EQ(roomy.substr(0, read), c.expected) << c.what;
            const DWORD part = static_cast<DWORD>(c.expected.size() / 2);
            EXPECT_TRUE(pack.Read("t.txt", roomy.data(), part, &read)) << c.what;
            EXPECT_EQ(roomy.substr(0, read), c.expected.substr(0, part)) << c.what << ": a smaller count streams";
        }
}

TEST_F(PakTest, MountPacksStopsAtTheFirstArchiveThatFails)
{
    Archive("a.pak", {{"a.txt", "a"}});
    // Three bytes are too few for a header, so the call itself finds the fault and returns false.
    ArchiveBytes("b.pak", "PAK");
    Archive("c.pak", {{"c.txt", "c"}});
    EXPECT_FALSE(MountPacks(MakeDataPath(kAssetProgramFile, "*.pak"), 0));
    // a.pak may still be merging in the background when MountPacks returns, whatever its result,
    // so the lookups wait.
    while (!ArePacksMounted())
        Sleep(1);
    EXPECT_TRUE(FindDataFile("a.txt", nullptr, nullptr));
    EXPECT_FALSE(FindDataFile("c.txt", nullptr, nullptr)) << "after the wrong one";
    EXPECT_NE(Log().find("MountPacks: stopped at b.pak"), std::string::npos) << Log();
}

TEST_F(PakTest, ADirectoryFoundDamagedByItsWorkerStopsTheLaterArchivesToo)
{
    Archive("a.pak", {{"a.txt", "a"}});
    Parts damaged = MakeParts({{"b.txt", "b"}});
    StoreLE32(damaged.image.directory.data() + PakField::kSize, 0); // a file that claims 0 bytes
    // Takes off the zero byte and the last letter, leaving "b.tx" with no end. Assemble writes
    // headers that fit the shortened directory, so MountPacks accepts it and the worker is the one
    // to find the damage.
    damaged.image.directory.resize(damaged.image.directory.size() - 2); // and a name cut short
    ArchiveBytes("b.pak", damaged.Assemble());
    Archive("c.pak", {{"c.txt", "c"}});
    EXPECT_TRUE(MountPacks(MakeDataPath(kAssetProgramFile, "*.pak"), 0)) << "the headers were sound";
    while (!ArePacksMounted())
        Sleep(1);
    EXPECT_TRUE(FindDataFile("a.txt", nullptr, nullptr));
    // c.pak is sound but comes after b.pak, so it must not be merged once b.pak has failed.
    EXPECT_FALSE(FindDataFile("c.txt", nullptr, nullptr));
    EXPECT_NE(Log().find("c.pak: not mounted, an archive before it failed"), std::string::npos) << Log();
}

TEST_F(PakTest, LookupsWhileArchivesMountAreSafe)
{
    constexpr int kArchives = 8;
    constexpr int kFiles = 300;
    for (int a = 0; a < kArchives; ++a) {
        std::vector<PakFile> files;
        // The archive and file numbers in the name keep all 2400 entries distinct, while the 50
        // folders are shared, so each merge adds to folders the reader may be listing. File 7 of
        // archive 3 is shared\7\3_7.dat and holds "7".
        for (int f = 0; f < kFiles; ++f)
            files.push_back({"shared\\" + std::to_string(f % 50) + "\\" + std::to_string(a) + "_" + std::to_string(f) + ".dat",
                             std::to_string(f), static_cast<uint64_t>(a)});
        Archive("p" + std::to_string(a) + ".pak", files);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> hits{0};
    std::thread reader([&] {
        while (!stop) {
            char buffer[8];
            DWORD read = 0;
            // The read may fail until archive 3 is merged, so only a successful one is looked at.
            if (g_PackSet.Read("shared\\7\\3_7.dat", buffer, sizeof buffer, &read))
                hits += std::string(buffer, read) == "7";
            FindRecord record;
            // The search goes on by null patterns while merges change the folder under it; what it
            // lists is not checked, only that it ends.
            for (bool found = g_PackSet.Find(&record, "shared\\1\\*.*"); found; found = g_PackSet.Find(&record, nullptr)) {
            }
        }
    });
    EXPECT_TRUE(MountPacks(MakeDataPath(kAssetProgramFile, "p*.pak"), 0));
    while (!ArePacksMounted())
        Sleep(1);
    // The reader loops until it sees this, so it must be set before the join.
    stop = true;
    reader.join();
    EXPECT_EQ(g_PackSet.GetFileCount(), static_cast<DWORD>(kArchives * kFiles));
    // Folder 1 gets files 1, 51, 101, 151, 201 and 251 of each archive: 6 times 8 is 48.
    EXPECT_EQ(FindAll(g_PackSet, "SHARED\\1\\*.dat").size(), static_cast<size_t>(kArchives * kFiles / 50));
}

} // namespace
