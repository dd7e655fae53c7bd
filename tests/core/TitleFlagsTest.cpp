/*
 * Checks the title data: named entries with their seen bits, balloon texts, page counts, and the
 * scrambled file that remembers seen names. SetUp writes the three data files, LoadTitleData reads
 * them together with the flags file, SetTitleMeFlag marks a name and saves it, and GetSave99Flag
 * returns the bits of an entry. All of it works on the globals g_TitleFlags and g_TitleMode, so
 * clearing g_TitleFlags and loading again stands for a new start of the game. The scramble has
 * tests of its own, as the helpers here rely on its undoing itself.
 */
#include "core/TitleFlags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/LittleEndian.h"
#include "core/Settings.h"
#include "core/TitleScramble.h"
#include "tests/support/DataFolders.h"
#include "tests/support/LogCapture.h"

namespace {

// Puts each text at the start of a zero-filled record. A text must not be longer than the record,
// or the record grows and moves those after it.
std::string TextRecords(const std::vector<std::string>& texts)
{
    std::string bytes;
    for (const std::string& text : texts) {
        std::string record(kTitleTextRecordSize, '\0');
        record.replace(0, text.size(), text);
        bytes += record;
    }
    return bytes;
}

std::string Int32s(const std::vector<int32_t>& values)
{
    std::string bytes(values.size() * 4, '\0');
    // Written byte by byte as little-endian, so the result does not depend on the machine;
    // negative values keep their bit pattern.
    for (size_t i = 0; i < values.size(); ++i)
        StoreLE32(&bytes[i * 4], static_cast<uint32_t>(values[i]));
    return bytes;
}

// A flags file as a given method and seed write it.
std::string FlagsFile(uint32_t method, uint32_t seed, const std::string& names)
{
    std::string payload = names;
    ScrambleTitleFlags(method, seed, reinterpret_cast<uint8_t*>(payload.data()), payload.size());
    // Method and seed stay plain in the first eight bytes, since a reader needs them to undo the
    // scrambling of the rest.
    return Int32s({static_cast<int32_t>(method), static_cast<int32_t>(seed)}) + payload;
}

// The seen names of the flags file on disk, unscrambled.
std::string SavedNames(const std::string& file)
{
    // Too short for method and seed, so there are no names to return.
    if (file.size() < 8)
        return {};
    std::string payload = file.substr(8);
    // Scrambling a second time with the same method and seed gives back the plain names.
    ScrambleTitleFlags(LoadLE32(file.data()), LoadLE32(file.data() + 4), reinterpret_cast<uint8_t*>(payload.data()),
                       payload.size());
    return payload;
}

class TitleFlagsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The edition decides which page file is read; with 1 and no add-on pictures it is the
        // tiPage.dat written below.
        g_AdultEdition = 1;
        g_TitleFlags = TitleFlags();
        g_TitleMode = -1;
        // '+' joins names that share an entry, each with its own bit: cg01 is bit 0 and cg02 bit
        // 1. An entry beginning with '*' counts as not there.
        folders.root.Write("program/data/tiName.dat", TextRecords({"cg01+cg02", "EV01", "*locked"}));
        folders.root.Write("program/data/tiBalloon.dat", TextRecords({"first", "*", "third"}));
        // Five pages for the first set, none for the second.
        folders.root.Write("program/data/tiPage.dat", Int32s({5, -1}));
    }
    void TearDown() override
    {
        // Settings and title state are global and would otherwise leak into later tests.
        ResetSettingsToDefaults();
        g_TitleFlags = TitleFlags();
        g_TitleMode = -1;
    }

    std::string FlagsOnDisk() const { return folders.root.Read("data/SorawataWorks/Tamaro/save/save999.dat"); }
    void WriteFlags(const std::string& bytes) const
    {
        folders.root.Write("data/SorawataWorks/Tamaro/save/save999.dat", bytes);
    }

    DataFolders folders;
    LogCapture log;
};

TEST(TitleScrambleTest, WholeWordsOnlyAndItsOwnInverse)
{
    const std::string plain = "abcdefghij";
    for (uint32_t method : {kTitleScrambleToggle, kTitleScrambleComplement}) {
        // Five bytes make one whole word and one byte over, which shows both rules at once.
        std::string bytes = plain.substr(0, 5);
        ASSERT_TRUE(ScrambleTitleFlags(method, 77, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_NE(bytes.substr(0, 4), plain.substr(0, 4)) << method;
        EXPECT_EQ(bytes[4], 'e') << "a trailing byte stays plain";
        ScrambleTitleFlags(method, 77, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(bytes, plain.substr(0, 5));
    }
    std::string bytes = plain;
    ASSERT_TRUE(ScrambleTitleFlags(kTitleScramblePlain, 77, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(bytes, plain);
    // Method 3 is unknown: unlike the plain method, which also changes nothing, it reports
    // failure.
    EXPECT_FALSE(ScrambleTitleFlags(3, 77, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(bytes, plain);
}

TEST(TitleScrambleTest, KeyTurnsEvery256Words)
{
    // Seed 0, method 2: key ~0 + step for word 0; word 256 complements again.
    std::vector<uint8_t> zeros(257 * 4, 0);
    ScrambleTitleFlags(kTitleScrambleComplement, 0, zeros.data(), zeros.size());
    EXPECT_EQ(LoadLE32(zeros.data()), 0xFFFFFFFFu + 0x3A1C5E9u);
    // Scrambling zeros lays the key bare. It grows by one step for each word, so word 255, the
    // 256th, has had 256 steps.
    const uint32_t key255 = 0xFFFFFFFFu + 256u * 0x3A1C5E9u;
    EXPECT_EQ(LoadLE32(zeros.data() + 255 * 4), key255);
    EXPECT_EQ(LoadLE32(zeros.data() + 256 * 4), ~key255 + 0x3A1C5E9u);
    std::vector<uint8_t> toggled(257 * 4, 0);
    ScrambleTitleFlags(kTitleScrambleToggle, 0, toggled.data(), toggled.size());
    EXPECT_EQ(LoadLE32(toggled.data()), 1u + 0x3A1C5E9u) << "a zero seed becomes 1";
    // The first turn comes before word 256 gets its step, so what remains there is the step alone.
    EXPECT_EQ(LoadLE32(toggled.data() + 256 * 4), 0x3A1C5E9u) << "a non-zero key becomes 0";
}

TEST_F(TitleFlagsTest, SeenNamesAreMarkedOnceSavedAndReadBack)
{
    ASSERT_EQ(LoadTitleData(), 1);
    ASSERT_EQ(g_TitleFlags.names.size(), 3u);
    EXPECT_EQ(g_TitleFlags.balloons[2], "third");
    EXPECT_TRUE(FlagsOnDisk().empty()) << "nothing seen, nothing written";

    EXPECT_TRUE(SetTitleMeFlag("CG02"));
    // Letter case is ignored, and marking a name already seen still succeeds.
    EXPECT_TRUE(SetTitleMeFlag("cg02"));
    EXPECT_TRUE(SetTitleMeFlag("ev01"));
    EXPECT_FALSE(SetTitleMeFlag("unknown"));
    EXPECT_FALSE(SetTitleMeFlag("*cg01"));
    EXPECT_FALSE(SetTitleMeFlag(""));
    // cg02 is the second name of its entry, so its bit is 1 << 1 = 2.
    EXPECT_EQ(GetSave99Flag(0), 2);
    EXPECT_EQ(GetSave99Flag(1), 1);
    // Indexes outside the three entries give 0.
    EXPECT_EQ(GetSave99Flag(3), 0);
    EXPECT_EQ(GetSave99Flag(-1), 0);
    const std::string file = FlagsOnDisk();
    EXPECT_EQ(LoadLE32(file.data()), kTitleScrambleComplement);
    // The length is given because the text holds NULs: two names of four letters, each with its
    // NUL, make 10 bytes.
    EXPECT_EQ(SavedNames(file), std::string("CG02\0ev01\0", 10)) << "the same picture is appended once";

    // Forgets everything in memory, so what is seen after the next load can only come from the
    // file.
    g_TitleFlags = TitleFlags();
    ASSERT_EQ(LoadTitleData(), 1);
    EXPECT_TRUE(g_TitleFlags.IsSeen("cg02"));
    EXPECT_FALSE(g_TitleFlags.IsSeen("cg01"));
    EXPECT_TRUE(g_TitleFlags.IsSeen("EV01"));
    EXPECT_EQ(GetSave99Flag(0), 2);
}

TEST_F(TitleFlagsTest, NamesNoEntryHoldsAreKeptAcrossLoads)
{
    WriteFlags(FlagsFile(kTitleScrambleToggle, 1234, std::string("gone\0cg01\0gone\0", 15)));
    ASSERT_EQ(LoadTitleData(), 1);
    EXPECT_EQ(GetSave99Flag(0), 1);
    // Loading rewrites the file by itself: the second "gone" is dropped, 15 bytes becoming 10,
    // while the first stays although no entry has that name.
    EXPECT_EQ(SavedNames(FlagsOnDisk()), std::string("gone\0cg01\0", 10));
    EXPECT_EQ(LoadLE32(FlagsOnDisk().data()), kTitleScrambleComplement) << "rewritten with method 2";
}

TEST_F(TitleFlagsTest, DamagedFlagsFiles)
{
    struct Case {
        const char* name;
        std::string file;
        int loaded;
    };
    // Only the unknown method makes loading fail. Files with no names, or too short for a header,
    // load as nothing seen.
    const Case cases[] = {
        {"unknown method", FlagsFile(7, 1, std::string("cg01\0", 5)), 0},
        {"header only", Int32s({2, 9}), 1},
        {"short", "abc", 1},
        {"name without NUL", FlagsFile(0, 0, "ev01"), 1},
    };
    for (const Case& c : cases) {
        g_TitleFlags = TitleFlags();
        WriteFlags(c.file);
        EXPECT_EQ(LoadTitleData(), c.loaded) << c.name;
        // Even after a failed load there is one set of bits for each of the three entries.
        EXPECT_EQ(g_TitleFlags.seenBits.size(), 3u) << c.name;
    }
    // Looks at the state left by the last case, so "name without NUL" has to stay at the end of
    // the table.
    EXPECT_EQ(GetSave99Flag(1), 1) << "the last name counts without its NUL";
    EXPECT_TRUE(log.Contains("Title: LoadFlag error."));
}

TEST_F(TitleFlagsTest, NoPageFileEmptiesTheNames)
{
    std::remove(folders.Program("data/tiPage.dat").c_str());
    EXPECT_EQ(LoadTitleData(), 0);
    // A missing page file undoes the names already read, so no name can be marked afterwards.
    EXPECT_TRUE(g_TitleFlags.names.empty());
    EXPECT_FALSE(SetTitleMeFlag("cg01"));
    EXPECT_TRUE(log.Contains("Title: LoadPage error."));
    EXPECT_TRUE(log.Contains("Title: LoadFlag error."));
}

TEST_F(TitleFlagsTest, FilesTooShortAreErrorsAndAMissingBalloonFileIsNot)
{
    // One byte short of a single record.
    folders.root.Write("program/data/tiName.dat", std::string(63, 'x'));
    std::remove(folders.Program("data/tiBalloon.dat").c_str());
    EXPECT_EQ(LoadTitleData(), 0);
    EXPECT_TRUE(log.Contains("Title: LoadName error."));
    // The log covers the whole test, so this has to be checked before the short balloon file below
    // causes that very message.
    EXPECT_FALSE(log.Contains("Title: LoadBalloon error."));

    folders.root.Write("program/data/tiBalloon.dat", "short");
    LoadTitleData();
    EXPECT_TRUE(log.Contains("Title: LoadBalloon error."));
}

TEST_F(TitleFlagsTest, RecordsAreCutAt63Bytes)
{
    // A full record without a NUL: its last byte is given up, leaving 63.
    const std::string full(64, 'n');
    const auto records = ParseTitleTextRecords(reinterpret_cast<const uint8_t*>(full.data()), full.size());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size(), 63u);
}

TEST_F(TitleFlagsTest, ANinthNameIsAnError)
{
    // An entry has eight bits: "h" is the eighth name and gets 1 << 7 = 0x80. "i" has none left
    // there, which is logged, and the search goes on to the second entry.
    folders.root.Write("program/data/tiName.dat", TextRecords({"a+b+c+d+e+f+g+h+i", "i"}));
    ASSERT_EQ(LoadTitleData(), 1);
    EXPECT_TRUE(SetTitleMeFlag("h"));
    EXPECT_EQ(GetSave99Flag(0), 0x80);
    EXPECT_TRUE(SetTitleMeFlag("i")) << "found in the next entry";
    EXPECT_EQ(GetSave99Flag(1), 1);
    EXPECT_TRUE(log.Contains("Title: SetMeFlag error: item(\"a+b+c+d+e+f+g+h+i\") fname(\"i\")"));
}

TEST_F(TitleFlagsTest, PagesWrapAndNeedASelectedSet)
{
    ASSERT_EQ(LoadTitleData(), 1);
    // No set is selected yet, so there is no page, and neither setting nor stepping one has an
    // effect.
    EXPECT_EQ(GetTitlePage(), -1);
    SetSelectedPage(3);
    StepSelectedPage(+1);
    EXPECT_EQ(GetTitlePage(), -1) << "no set selected";

    SetTitleMode(0);
    // Choosing a set starts at page 1, not at the 3 set before. Pages run from 1 to 5 here, so a
    // step back from 1 wraps to 5.
    EXPECT_EQ(GetTitlePage(), 1);
    StepSelectedPage(-1);
    EXPECT_EQ(GetTitlePage(), 5);
    StepSelectedPage(+1);
    EXPECT_EQ(GetTitlePage(), 1);
    SetSelectedPage(5);
    StepSelectedPage(+1);
    EXPECT_EQ(GetTitlePage(), 1);

    SetTitleMode(1);
    StepSelectedPage(+1);
    EXPECT_EQ(GetTitlePage(), 1) << "a set without pages does not step";

    SetTitleMode(4);
    EXPECT_EQ(GetTitlePage(), -1) << "beyond the page file";
    // Giving the set a page count makes it usable although the file has none for it.
    SetSelectedPageCount(2);
    StepSelectedPage(+1);
    EXPECT_EQ(GetTitlePage(), 2);
    EXPECT_EQ(GetTitleMode(), 4);
}

TEST_F(TitleFlagsTest, PageFileFollowsEditionAndAddOns)
{
    EXPECT_EQ(TitlePageFileName(), "tiPage.dat");
    // With both add-on pictures in place another page file is chosen.
    folders.root.Write("program/bmp/title/cgsam08.png", "x");
    folders.root.Write("program/bmp/title/cgsam10.png", "x");
    EXPECT_EQ(TitlePageFileName(), "tiPageSp_103.dat");
    // The other edition goes first: the add-on pictures are still there and no longer matter.
    g_AdultEdition = 0;
    EXPECT_EQ(TitlePageFileName(), "tiPageU18.dat");
}

TEST_F(TitleFlagsTest, EntryBitsAreSetAndSaved)
{
    ASSERT_EQ(LoadTitleData(), 1);
    SetTitleMeFlag("cg01");
    SetTitleEntryBits(1, 0x41);
    // There is no entry 9, so this must pass without effect.
    SetTitleEntryBits(9, 1);
    EXPECT_EQ(GetSave99Flag(1), 0x41);
    EXPECT_TRUE(g_TitleFlags.HasEntry(1));
    // The third entry is "*locked".
    EXPECT_FALSE(g_TitleFlags.HasEntry(2));
    // An index beyond the balloons gives an empty text.
    EXPECT_EQ(g_TitleFlags.GetBalloon(7), "");
}

} // namespace
