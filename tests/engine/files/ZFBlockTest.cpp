/*
 * Packs strings into blocks, unpacks them again, and checks that blocks with damaged or false
 * contents are refused; the later tests feed the same kind of packed data to the streaming class.
 * Compress and Uncompress copy each result into a string and free the block with LocalFree, so the
 * tests only handle strings. Text supplies repetitive input that packs well and Noise supplies
 * input that hardly packs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/LittleEndian.h"
#include "engine/system/Random.h"
#include "engine/files/ZFBlock.h"
#include "engine/files/ZStream.h"
#include "platform/win32/Memory.h"

namespace {

std::string Noise(size_t size)
{
    CRandom random{1, 2, 3, 4};
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random.Next());
    return bytes;
}

std::string Text(size_t size)
{
    std::string text;
    // Whole sentences of 45 characters are added until the size is reached, and the excess is cut:
    // a size of 1000 takes 23 copies, 1035 characters, trimmed to 1000.
    while (text.size() < size)
        text += "The quick brown fox jumps over the lazy dog. ";
    text.resize(size);
    return text;
}

// A block as a string, freed at once.
std::string Compress(const std::string& data, int level = -1)
{
    DWORD length = 0;
    void* block = ZCompressBlock(level, data.data(), static_cast<DWORD>(data.size()), &length);
    EXPECT_NE(block, nullptr);
    std::string bytes(static_cast<const char*>(block), length);
    LocalFree(block);
    return bytes;
}

// Expands into a new buffer; nothing when it fails.
bool Uncompress(const std::string& block, std::string* data)
{
    // The nonzero start shows that a failing call itself sets the length to zero. It is no limit
    // here: with a null destination, blocks of 100000 bytes still expand.
    DWORD length = 12345;
    void* image = ZUncompressBlock(block.data(), static_cast<DWORD>(block.size()), nullptr, &length);
    if (image == nullptr) {
        EXPECT_EQ(length, 0u);
        return false;
    }
    data->assign(static_cast<const char*>(image), length);
    LocalFree(image);
    return true;
}

TEST(ZFBlock, RoundTripsWithItsHeader)
{
    for (const std::string& data : {std::string(), std::string("x"), Text(100000), Noise(70000)}) {
        const std::string block = Compress(data);
        // The header is 12 bytes, little-endian: the tag at 0, a 16-bit version at 2, the unpacked
        // size at 4 and the packed size at 8. The packed size leaves out the header, so an empty
        // input gives 12 + 2 = 14 bytes.
        ASSERT_GE(block.size(), 12u);
        EXPECT_EQ(block.substr(0, 2), "ZF");
        EXPECT_EQ(LoadLE16(block.data() + 2), 1u);
        EXPECT_EQ(LoadLE32(block.data() + 4), data.size());
        EXPECT_EQ(LoadLE32(block.data() + 8), block.size() - 12);
        std::string back;
        ASSERT_TRUE(Uncompress(block, &back)) << data.size();
        EXPECT_EQ(back, data);
    }
    EXPECT_EQ(Compress("").size(), 14u) << "an empty raw deflate stream is two bytes";
    EXPECT_LT(Compress(Text(100000)).size(), 2000u);
}

TEST(ZFBlock, ExpandsIntoTheCallersBufferWhenItFits)
{
    const std::string data = Text(1000);
    const std::string block = Compress(data);
    std::vector<char> buffer(1000);
    DWORD length = 1000;
    EXPECT_EQ(ZUncompressBlock(block.data(), static_cast<DWORD>(block.size()), buffer.data(), &length), buffer.data());
    EXPECT_EQ(std::string(buffer.data(), length), data);

    // With a caller's buffer, the length carries the capacity in and the unpacked size out. 999 is
    // one byte short, and a null length gives no capacity at all, so both calls fail.
    length = 999;
    EXPECT_EQ(ZUncompressBlock(block.data(), static_cast<DWORD>(block.size()), buffer.data(), &length), nullptr);
    EXPECT_EQ(length, 0u) << "a buffer too small fails";
    EXPECT_EQ(ZUncompressBlock(block.data(), static_cast<DWORD>(block.size()), buffer.data(), nullptr), nullptr);
}

TEST(ZFBlock, TagAndVersionAreNotChecked)
{
    std::string block = Compress("payload");
    block[0] = 'Q';
    StoreLE16(block.data() + 2, 7);
    std::string back;
    EXPECT_TRUE(Uncompress(block, &back));
    EXPECT_EQ(back, "payload");
}

TEST(ZFBlock, BlocksThatLieAreRejected)
{
    // Each case changes or cuts its own copy of this block, so one lie is tested at a time.
    const std::string good = Compress(Text(5000));
    struct Case {
        const char* what;
        std::string block;
    } cases[] = {
        {"shorter than a header", good.substr(0, 11)},
        {"cut short", good.substr(0, good.size() - 3)},
        {"packed size past the block", [&] {
             std::string b = good;
             StoreLE32(b.data() + 8, LoadLE32(b.data() + 8) + 1);
             return b;
         }()},
        {"size beyond what deflate can reach", [&] {
             std::string b = good;
             // Deflate expands by roughly 1000 to 1 at best, so a block this small cannot hold
             // almost 4 GB.
             StoreLE32(b.data() + 4, 0xFFFFFFF0);
             return b;
         }()},
        {"size smaller than the data", [&] {
             std::string b = good;
             StoreLE32(b.data() + 4, 4999);
             return b;
         }()},
        {"damaged stream", [&] {
             std::string b = good;
             // Offsets 14 and 15 lie past the header, in the packed data. The sizes remain true,
             // so only unpacking can reveal the damage.
             b[14] = static_cast<char>(b[14] ^ 0x5A);
             b[15] = static_cast<char>(b[15] ^ 0xA5);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        std::string back;
        EXPECT_FALSE(Uncompress(c.block, &back)) << c.what;
    }
}

TEST(ZStream, StreamsThroughItsBufferAndStraightIntoTheCallersMemory)
{
    const std::string data = Text(300000) + Noise(50000);
    const std::string block = Compress(data);
    const std::string packed = block.substr(12);

    ZStream stream(1024);
    // Negative window bits select raw deflate without a zlib header, which is what follows the
    // block's 12 bytes.
    ASSERT_EQ(stream.InitInflate(-15), Z_OK);
    std::string out;
    char piece[700];
    bool sawFullBuffer = false;
    for (size_t at = 0; at < packed.size(); at += 999) {
        const std::string chunk = packed.substr(at, 999);
        int result = stream.Write(chunk.data(), static_cast<uint32_t>(chunk.size()));
        // Z_BUF_ERROR means the stream's buffer is full while input is still waiting. Reading up
        // to 700 bytes makes room, and a write of nothing carries on with the waiting input; a new
        // chunk is only offered once that is used up.
        while (result == Z_BUF_ERROR) {
            sawFullBuffer = true;
            out.append(piece, stream.Read(piece, sizeof piece));
            result = stream.Write(nullptr, 0);
        }
        ASSERT_GE(result, 0);
    }
    while (uint32_t n = stream.Read(piece, sizeof piece))
        out.append(piece, n);
    EXPECT_EQ(stream.LastResult(), Z_STREAM_END);
    EXPECT_TRUE(sawFullBuffer);
    EXPECT_EQ(out, data);
}

TEST(ZStream, UseBeforeSetUpIsReported)
{
    ZStream stream;
    char byte;
    EXPECT_EQ(stream.Write("x", 1), -1);
    EXPECT_STREQ(stream.Message(), "Call deflate/inflate first.");
    // The error value is the largest unsigned number, not zero, so a loop that reads until zero
    // would not stop on it.
    EXPECT_EQ(stream.Read(&byte, 1), UINT32_MAX);
    EXPECT_EQ(stream.Flush(Z_FINISH, nullptr), Z_FINISH);
}

} // namespace
