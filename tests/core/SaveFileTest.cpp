/*
 * Tests the save format at two levels: the plain image in memory, built and parsed without a file,
 * and the compressed file on disk, written and read through the fixture's slots. The image is a
 * 136-byte header, a 4-byte data length at offset 136, and the data from offset 140. Parsing
 * refuses an image too short for header and length, but takes one whose length does not fit and
 * gives it no data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/DataFile.h"
#include "engine/files/LittleEndian.h"
#include "core/SaveFile.h"
#include "tests/core/SaveFixture.h"

namespace {

// The stated length and the real number of data bytes are separate arguments so that a test can
// make them disagree.
std::vector<BYTE> Image(uint32_t statedLength, size_t dataBytes)
{
    std::vector<BYTE> image(kSaveImageDataOffset + dataBytes, 'd');
    std::memset(image.data(), 0, kSaveImageDataOffset);
    std::memcpy(image.data() + 8, "title", 5);
    StoreLE32(image.data() + 136, statedLength);
    return image;
}

TEST(SaveImage, BuildsHeaderLengthAndData)
{
    SaveData record;
    CopySaveText(record.header.title, "タイトル");
    AppendSaveData(&record, "abc", 3);
    AppendSaveData(&record, "", 0);
    const std::vector<BYTE> image = BuildSaveImage(record);
    ASSERT_EQ(image.size(), 143u);
    EXPECT_EQ(LoadLE32(image.data()), 143u); // the whole image's length
    EXPECT_EQ(LoadLE32(image.data() + 4), 1u);
    EXPECT_EQ(LoadLE32(image.data() + 136), 3u);
    EXPECT_EQ(std::string(image.begin() + 140, image.end()), "abc");
    EXPECT_EQ(record.header.size, 136u); // the record itself keeps 136

    SaveData back;
    ASSERT_TRUE(ParseSaveImage(image.data(), image.size(), &back));
    EXPECT_STREQ(back.header.title, "タイトル");
    EXPECT_EQ(std::string(back.data.begin(), back.data.end()), "abc");
    // The image does not record where one appended piece ends and the next begins, so a parsed
    // record has data but no chunks.
    EXPECT_TRUE(back.chunks.empty());
}

TEST(SaveImage, DataOnlyWhenTheStatedLengthFits)
{
    // 140 + 0xFFFFFFFF wraps to 139 in 32 bits and would seem to fit, so the stated length must be
    // compared without such a sum.
    const struct {
        const char* name;
        uint32_t stated;
        size_t present;
        bool read;
        size_t dataBytes;
    } cases[] = {
        {"exact", 5, 5, true, 5},
        {"more bytes than stated", 5, 9, true, 5},
        {"zero length", 0, 9, true, 0},
        {"stated past the end", 10, 9, true, 0},
        {"stated near 4 GB", 0xFFFFFFFF, 9, true, 0},
        {"header and length only", 0, 0, true, 0},
        {"one byte short of the length", 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> image = Image(c.stated, c.present);
        // Takes the 140 bytes down to 139, which cuts into the length field.
        if (!c.read)
            image.pop_back();
        SaveData record;
        EXPECT_EQ(ParseSaveImage(image.data(), image.size(), &record), c.read) << c.name;
        EXPECT_EQ(record.data.size(), c.dataBytes) << c.name;
    }
}

TEST(SaveImage, HeaderTextsAlwaysEndInANul)
{
    std::vector<BYTE> image = Image(0, 0);
    // The three texts fill offsets 8 to 135: 64 + 32 + 32 bytes. The last byte of each has to give
    // way to the NUL.
    std::memset(image.data() + 8, 'x', 128); // title, script and label without a NUL
    SaveData record;
    ASSERT_TRUE(ParseSaveImage(image.data(), image.size(), &record));
    EXPECT_EQ(std::strlen(record.header.title), 63u);
    EXPECT_EQ(std::strlen(record.header.script), 31u);
    EXPECT_EQ(std::strlen(record.header.label), 31u);
}

class SaveFileTest : public SaveFixture {};

TEST_F(SaveFileTest, WrittenFileReadsBack)
{
    WriteSlot(3, "three", "payload");
    SaveData record;
    ASSERT_TRUE(ReadSaveFile(SaveSlotPath(3).c_str(), &record));
    EXPECT_STREQ(record.header.title, "three");
    EXPECT_STREQ(record.header.script, "start");
    EXPECT_STREQ(record.header.label, "resume");
    EXPECT_EQ(record.data, BlockScript::Block("payload"));
    EXPECT_EQ(SlotBytes(3).substr(0, 2), "ZF");
}

TEST_F(SaveFileTest, UnreadableFilesAreRefused)
{
    const std::string path = SaveSlotPath(4);
    const std::vector<BYTE> shortImage(139, 0);
    // Packs correctly but unpacks to one byte less than the smallest image, so the refusal comes
    // from parsing.
    ASSERT_TRUE(WriteCompressedDataFile(path.c_str(), shortImage.data(), 139, -1));
    SaveData record;
    // Old data in the record shows that a failed read empties it.
    AppendSaveData(&record, "old", 3);
    EXPECT_FALSE(ReadSaveFile(path.c_str(), &record));
    EXPECT_TRUE(record.data.empty());

    ASSERT_TRUE(WriteDataFile(path.c_str(), "ZF\1\0garbage-garbage", 19));
    EXPECT_FALSE(ReadSaveFile(path.c_str(), &record));
    EXPECT_FALSE(ReadSaveFile(SaveSlotPath(5).c_str(), &record)); // no file
}

} // namespace
