/*
 * Turns the bytes of a sprite file into SpriteFileContents: textures, frame lists, frames and
 * compiled animations, read in that order through one bounded cursor. The order matters because
 * frames are checked against the textures already read. The magic selects the level, which decides
 * how sections are found and how frame lists are stored. Animation text is located by offset from
 * the start of the file and handed to the stream compiler together with the sound loader. The
 * first failure stores its reason and stops, which can leave the output partly filled.
 */
#include "engine/gfx/SpriteFile.h"

#include <cstring>

#include "engine/files/LittleEndian.h"

namespace {

// Four bytes of magic and four 16-bit counts.
constexpr size_t kHeaderSize = 12;
constexpr size_t kDirectorySize = 24;
constexpr size_t kTextureRecordSize = 256;
// The name field fills the record up to here; the last four bytes hold the blend kind.
constexpr size_t kTextureBlendAt = 252;
constexpr size_t kFrameRecordSize = 16;
constexpr size_t kAnimationRecordSize = 36;
constexpr size_t kAnimationNameSize = 32;
constexpr int32_t kFrameListStop = 0x7FFF7FFF;

// The text has room for the literal's terminating null, but only its four letters are compared
// with the file.
struct Magic {
    char text[5];
    bool is3D;
    int level;
};
constexpr Magic kMagics[] = {
    {"SPA5", false, 5}, {"SPA4", false, 4}, {"SPA3", false, 3}, {"SPA2", false, 0},
    {"SPX5", true, 5},  {"SPX4", true, 4},  {"SPX3", true, 3},  {"SPX0", true, 0},
};

// Reads the 16 bits as two's complement: 0xFFFE becomes -2.
int16_t LoadSigned16(const uint8_t* at) { return static_cast<int16_t>(LoadLE16(at)); }

// A bounded cursor over the file's bytes.
class SectionReader {
public:
    SectionReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // An offset equal to the size is accepted, so an empty section may sit at the very end; taking
    // bytes from there then fails.
    bool Seek(uint32_t offset)
    {
        if (offset > m_size)
            return false;
        m_at = offset;
        return true;
    }
    // The next `count` bytes, or null when the file ends first.
    const uint8_t* Take(size_t count)
    {
        // Compares with what is left instead of adding to m_at, because a large count could wrap
        // the sum. The subtraction cannot wrap, as m_at never passes m_size.
        if (count > m_size - m_at)
            return nullptr;
        const uint8_t* bytes = m_data + m_at;
        m_at += count;
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    // Starts behind the header, which relies on ParseSpriteFile having refused anything shorter.
    size_t m_at = kHeaderSize;
};

// The result is always false, so that a reader can store the reason and return in one statement.
bool Fail(std::string* error, const std::string& reason)
{
    *error = reason;
    return false;
}

bool ReadTextures(SectionReader& reader, int count, SpriteFileContents* out, std::string* error)
{
    for (int i = 0; i < count; ++i) {
        const uint8_t* record = reader.Take(kTextureRecordSize);
        if (record == nullptr)
            return Fail(error, "the texture records run past the end");
        const char* name = reinterpret_cast<const char*>(record);
        const size_t length = strnlen(name, kTextureBlendAt);
        // strnlen gives the limit itself when it meets no null, so the longest accepted name has
        // 251 bytes.
        if (length == kTextureBlendAt)
            return Fail(error, "a texture name without its end");
        out->textures.push_back({std::string(name, length), static_cast<int32_t>(LoadLE32(record + kTextureBlendAt))});
    }
    return true;
}

bool ReadFrameLists(SectionReader& reader, int count, SpriteFileContents* out, std::string* error)
{
    // Sized for every level. At level 0 nothing is read and the lists stay empty.
    out->frameLists.resize(count);
    if (out->level == 0)
        return true;
    for (auto& list : out->frameLists) {
        if (out->level == 3) {
            // Level 3 stores exactly two values per list. Both are consumed even if the first is
            // the stop value, which keeps the next list aligned: 7 and stop gives {7}, stop and 9
            // gives an empty list.
            const uint8_t* pair = reader.Take(8);
            if (pair == nullptr)
                return Fail(error, "the frame lists run past the end");
            for (int i = 0; i < 2; ++i) {
                const auto value = static_cast<int32_t>(LoadLE32(pair + 4 * i));
                if (value == kFrameListStop)
                    break;
                list.push_back(value);
            }
            continue;
        }
        const uint8_t* countBytes = reader.Take(4);
        if (countBytes == nullptr)
            return Fail(error, "the frame lists run past the end");
        const uint32_t values = LoadLE32(countBytes);
        // The limit keeps the byte count within 32 bits: 0x3FFFFFFF * 4 is 0xFFFFFFFC, while one
        // more would wrap to 0 where size_t has 32 bits.
        const uint8_t* items = values <= 0x3FFFFFFF ? reader.Take(size_t{values} * 4) : nullptr;
        if (items == nullptr)
            return Fail(error, "a frame list runs past the end");
        // Resized only once the bytes are known to exist, so a damaged count ends in an error and
        // not in a huge allocation.
        list.resize(values);
        for (uint32_t i = 0; i < values; ++i)
            list[i] = static_cast<int32_t>(LoadLE32(items + 4 * i));
    }
    return true;
}

bool ReadFrames(SectionReader& reader, int count, SpriteFileContents* out, std::string* error)
{
    out->frames.resize(count);
    for (auto& frame : out->frames) {
        const uint8_t* record = reader.Take(kFrameRecordSize);
        if (record == nullptr)
            return Fail(error, "the frame records run past the end");
        frame.texture = LoadLE16(record);
        // Checked here because drawing uses the number as an index without testing it again.
        if (frame.texture >= out->textures.size())
            return Fail(error, "a frame names texture " + std::to_string(frame.texture) + " of " +
                                   std::to_string(out->textures.size()));
        frame.frame = LoadLE16(record + 2);
        const int x = LoadSigned16(record + 4);
        const int y = LoadSigned16(record + 6);
        // The record holds position and size, the rectangle edges: 16, 32, 24, 8 becomes left 16,
        // top 32, right 40, bottom 40.
        frame.source = {x, y, x + LoadSigned16(record + 8), y + LoadSigned16(record + 10)};
        frame.offsetX = LoadSigned16(record + 12);
        frame.offsetY = LoadSigned16(record + 14);
    }
    return true;
}

bool ReadAnimations(SectionReader& reader, const uint8_t* data, size_t size, int count,
                    const sprite_stream::SoundLoader& loadSound, SpriteFileContents* out, std::string* error)
{
    out->animationCount = count;
    for (int i = 0; i < count; ++i) {
        const uint8_t* record = reader.Take(kAnimationRecordSize);
        if (record == nullptr)
            return Fail(error, "the animation records run past the end");
        const char* name = reinterpret_cast<const char*>(record);
        // A name without its null is cut at 31 bytes, not refused as a texture name would be.
        const size_t nameLength = strnlen(name, kAnimationNameSize - 1);
        // Offset and length are 16-bit values counted from the start of the file, independent of
        // the cursor, so reading a text does not move it off the next record.
        const size_t textAt = LoadLE16(record + kAnimationNameSize);
        const size_t textLength = LoadLE16(record + kAnimationNameSize + 2);
        if (textAt > size || textLength > size - textAt)
            return Fail(error, "the text of animation " + std::to_string(i) + " lies outside the file");
        const char* compileError = "";
        // Each animation is compiled into the same out->animations, and the sound loader may be
        // called on the way.
        if (!sprite_stream::CompileAnimation(out->animations, std::string_view(name, nameLength),
                                             std::string_view(reinterpret_cast<const char*>(data) + textAt, textLength),
                                             out->is3D, loadSound, &compileError))
            return Fail(error, "animation " + std::to_string(i) + ": " + compileError);
    }
    return true;
}

} // namespace

bool ParseSpriteFile(const uint8_t* data, size_t size, const sprite_stream::SoundLoader& loadSound,
                     SpriteFileContents* out, std::string* error)
{
    if (size < kHeaderSize)
        return Fail(error, "shorter than its header");
    const Magic* magic = nullptr;
    for (const Magic& candidate : kMagics)
        if (std::memcmp(data, candidate.text, 4) == 0)
            magic = &candidate;
    if (magic == nullptr)
        return Fail(error, "not a sprite file");
    out->is3D = magic->is3D;
    out->level = magic->level;

    const int textures = LoadSigned16(data + 4);
    const int frames = LoadSigned16(data + 6);
    const int frameLists = LoadSigned16(data + 8);
    const int animations = LoadSigned16(data + 10);
    // A count of 0xFFFF reads as -1 and is refused here; passed on to resize it would turn into an
    // enormous size.
    if (textures < 0 || frames < 0 || frameLists < 0 || animations < 0)
        return Fail(error, "a negative count");
    // ISpriteData keeps its textures in an array of this fixed length, indexed by record number.
    if (textures > kMaxSpriteTextures)
        return Fail(error, std::to_string(textures) + " textures, more than 256");

    SectionReader reader(data, size);
    // Level 5 places the sections by a directory; the others follow it.
    uint32_t sectionAt[6] = {};
    if (out->level == 5) {
        const uint8_t* directory = reader.Take(kDirectorySize);
        if (directory == nullptr)
            return Fail(error, "shorter than its section directory");
        for (int i = 0; i < 6; ++i)
            sectionAt[i] = LoadLE32(directory + 4 * i);
    }
    // Below level 5 this does nothing and succeeds, so the cursor simply goes on where the
    // previous section ended.
    const auto seek = [&](int section, const char* name) {
        if (out->level != 5 || reader.Seek(sectionAt[section]))
            return true;
        return Fail(error, std::string("the ") + name + " section lies outside the file");
    };
    // The chain stops at the first false, so a section is read only after its seek and all earlier
    // sections succeeded, and the error keeps the first reason.
    return seek(1, "texture") && ReadTextures(reader, textures, out, error) && seek(2, "frame-list") &&
           ReadFrameLists(reader, frameLists, out, error) && seek(3, "frame") &&
           ReadFrames(reader, frames, out, error) && seek(5, "animation") &&
           ReadAnimations(reader, data, size, animations, loadSound, out, error);
}
