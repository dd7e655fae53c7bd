/*
 * Checks the two record files of the scripts, pages already read (save 900) and choices already
 * taken (save 901), from their bytes up to the calls that fill them. Both share one shape: a
 * record count, then for each script its name ended by a NUL and a counted body, with 32-bit
 * little-endian numbers. They differ in when they reach the disk: marked pages wait for
 * SaveRecords, while a new choice is written at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ReadPageList.h"
#include "script/SelectRecordList.h"
#include "tests/script/ScriptFixture.h"

namespace {

using namespace std::string_literals;
using Bytes = std::vector<BYTE>;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Low byte first. Shifting the value as unsigned also suits negative counts: -1 becomes four bytes
// of 0xFF.
std::string Int(int32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(static_cast<uint32_t>(value) >> (8 * i)));
    return bytes;
}

struct ParseCase {
    const char* what;
    std::string bytes;
    bool intact;
};

// An intact file writes back byte for byte; a damaged one empties the list.
template <typename List>
void ExpectParses(const std::vector<ParseCase>& cases)
{
    for (const ParseCase& c : cases) {
        List list;
        // A leftover record shows that Parse drops the old contents, also when it fails or the
        // file is empty.
        list.records.push_back({"old", {}});
        const Bytes bytes = BytesOf(c.bytes);
        EXPECT_EQ(list.Parse(bytes.data(), bytes.size()), c.intact) << c.what;
        // An empty file is accepted but cannot be compared: a list without records is written as a
        // count of 0, which takes four bytes.
        if (c.intact && !bytes.empty()) {
            EXPECT_EQ(list.Serialize(), bytes) << c.what;
        } else {
            EXPECT_TRUE(list.records.empty()) << c.what;
        }
    }
}

class RecordFilesTest : public ScriptFixture {
protected:
    std::string SaveFile(int number) const
    {
        return "data/SorawataWorks/Tamaro/save/save" + std::to_string(number) + ".dat";
    }
};

TEST_F(RecordFilesTest, MarkingAPageSetsItsBitAndTellsWhetherItWasRead)
{
    bool wasRead = true;
    // Page 9 is bit 1 of byte 1, so the bytes are 00 02; page 0 later adds bit 0 of byte 0, giving
    // 01 02. The s suffix keeps the NULs inside the literals.
    EXPECT_TRUE(MarkPageRead("start", 9, &wasRead));
    EXPECT_FALSE(wasRead);
    EXPECT_EQ(g_ReadPages.Serialize(), BytesOf(Int(1) + "start\0"s + Int(2) + "\x00\x02"s));

    EXPECT_TRUE(MarkPageRead("START", 9, &wasRead)); // the same script
    EXPECT_TRUE(wasRead);
    EXPECT_TRUE(MarkPageRead("start", 0, &wasRead));
    EXPECT_FALSE(wasRead);
    EXPECT_EQ(g_ReadPages.Serialize(), BytesOf(Int(1) + "start\0"s + Int(2) + "\x01\x02"s));
}

TEST_F(RecordFilesTest, PagesOutsideTheRangeAreNotMarked)
{
    bool wasRead = true;
    EXPECT_FALSE(MarkPageRead("start", -1, &wasRead));
    EXPECT_FALSE(MarkPageRead("start", 0x7FFFFFFF, &wasRead));
    EXPECT_TRUE(OutputHas("MarkPageRead: page 2147483647 of start is beyond the last page"));
    // The last page is itself allowed. The bits grow just far enough: page n needs n / 8 + 1
    // bytes.
    EXPECT_TRUE(MarkPageRead("start", kMaxReadPage, &wasRead));
    EXPECT_EQ(g_ReadPages.records[0].pages.size(), static_cast<size_t>(kMaxReadPage / 8 + 1));
}

TEST_F(RecordFilesTest, TheReadPageFileIsWrittenOnlyAfterANewPage)
{
    bool wasRead = false;
    EXPECT_FALSE(SaveRecords()); // nothing marked
    MarkPageRead("start", 3, &wasRead);
    EXPECT_TRUE(SaveRecords());
    EXPECT_EQ(folder.Read(SaveFile(900)), Int(1) + "start\0"s + Int(1) + "\x08"s);
    EXPECT_FALSE(SaveRecords()); // written once, not every frame
    // Marking a page already read leaves nothing new to write.
    MarkPageRead("start", 3, &wasRead);
    EXPECT_FALSE(SaveRecords());
}

TEST_F(RecordFilesTest, TheReadPageFileIsLoadedOnFirstUse)
{
    folder.Write(SaveFile(900), Int(1) + "start\0"s + Int(1) + "\x01"s);
    bool wasRead = false;
    EXPECT_TRUE(MarkPageRead("Start", 0, &wasRead));
    EXPECT_TRUE(wasRead);

    folder.Write(SaveFile(900), ""); // read once per run
    EXPECT_TRUE(MarkPageRead("start", 0, &wasRead));
    EXPECT_TRUE(wasRead);
}

TEST_F(RecordFilesTest, ADamagedReadPageFileLeavesPagesUnmarkedAndIsTriedAgain)
{
    // Five records are promised and none is present. The call fails rather than starting from an
    // empty list, and the load does not count as done, so the next call reads the file again.
    folder.Write(SaveFile(900), Int(5));
    bool wasRead = true;
    EXPECT_FALSE(MarkPageRead("start", 0, &wasRead));
    EXPECT_TRUE(OutputHas("read page records: damaged at byte"));
    folder.Write(SaveFile(900), Int(0));
    EXPECT_TRUE(MarkPageRead("start", 0, &wasRead));
    EXPECT_FALSE(wasRead);
}

TEST_F(RecordFilesTest, ReadPageFilesParse)
{
    ExpectParses<ReadPageList>({
        {"empty file", "", true},
        {"no records", Int(0), true},
        {"two records", Int(2) + "a\0"s + Int(1) + "\x01"s + "b\0"s + Int(0), true},
        {"count beyond the data", Int(2) + "a\0"s + Int(0), false},
        {"negative count", Int(-1), false},
        {"huge count", Int(0x7FFFFFFF) + std::string(16, 'x'), false},
        {"cut inside the count", "\x01\x00"s, false},
        {"name without its NUL", Int(1) + "abc", false},
        {"bits beyond the data", Int(1) + "a\0"s + Int(9) + "\x01"s, false},
        {"negative byte count", Int(1) + "a\0"s + Int(-4), false},
        {"bytes after the records", Int(0) + "x", false},
    });
}

TEST_F(RecordFilesTest, SelectFilesParse)
{
    // A select is a value count and its values, placed by its number: in the intact case select 0
    // holds 5 and -1, and select 1 is empty. The huge count 0x40000000 times 4 bytes is 2^32,
    // which would wrap to 0 in 32 bits.
    ExpectParses<SelectRecordList>({
        {"empty file", "", true},
        {"one script, two selects", Int(1) + "s\0"s + Int(2) + Int(2) + Int(5) + Int(-1) + Int(0), true},
        {"select count beyond the data", Int(1) + "s\0"s + Int(3) + Int(0), false},
        {"value count beyond the data", Int(1) + "s\0"s + Int(1) + Int(2) + Int(5), false},
        {"huge value count", Int(1) + "s\0"s + Int(1) + Int(0x40000000), false},
        {"negative select count", Int(1) + "s\0"s + Int(-1), false},
        {"bytes after the records", Int(0) + "\0"s, false},
    });
}

TEST_F(RecordFilesTest, ChoicesAreKeptInTheOrderFirstTakenAndWrittenAtOnce)
{
    EXPECT_TRUE(RecordSelectChoice("start", 1, 7));
    EXPECT_TRUE(RecordSelectChoice("Start", 1, 3));
    EXPECT_TRUE(RecordSelectChoice("start", 1, 7));
    // Select 0 was never used but is written with no values, because a select's position is its
    // number. Value 7 stays before 3, and the name keeps its first spelling.
    const std::string expected = Int(1) + "start\0"s + Int(2) + Int(0) + Int(2) + Int(7) + Int(3);
    EXPECT_EQ(folder.Read(SaveFile(901)), expected);

    // The emptied file serves as a marker: a write would fill it again.
    folder.Write(SaveFile(901), "");
    EXPECT_TRUE(RecordSelectChoice("start", 1, 3)); // not new: not written
    EXPECT_EQ(folder.Read(SaveFile(901)), "");
}

TEST_F(RecordFilesTest, SelectNumbersOutsideTheRangeAreRefused)
{
    // Because position stands for number, a large number would need an empty select for each one
    // below it. A refused call does not even add the script.
    EXPECT_FALSE(RecordSelectChoice("start", -1, 0));
    EXPECT_FALSE(RecordSelectChoice("start", kMaxSelectNumber + 1, 0));
    EXPECT_TRUE(OutputHas("RecordSelectChoice: select 65536 of start is outside 0 to 65535"));
    EXPECT_TRUE(g_SelectRecords.records.empty());
}

} // namespace
