#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/SpriteFile.h"
#include "tests/engine/gfx/SpriteBytes.h"

namespace {

using namespace sprite_stream;

// Sounds named "beep" load into the next slot; others fail.
int LoadBeeps(const char* name)
{
    // The counter lives as long as the test program, so a slot depends on how many beeps were
    // loaded before. The "sound 0" expected below holds because that text loads the first one;
    // another beep ahead of it would shift the number.
    static int next = 0;
    return std::string(name) == "beep" ? next++ % kMaxSpriteSounds : -1;
}

bool Parse(const std::vector<uint8_t>& bytes, SpriteFileContents* contents, std::string* error)
{
    return ParseSpriteFile(bytes.data(), bytes.size(), LoadBeeps, contents, error);
}

// The first animation of a one-animation file, described.
std::string Compiled(const std::string& magic, const std::string& text)
{
    SpriteBytes file;
    file.magic = magic;
    file.animations = {{"a", text}};
    SpriteFileContents contents;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    // After a failure the description of whatever was parsed is still returned.
    EXPECT_TRUE(Parse(file.Build(), &contents, &error)) << error;
    std::string described;
    // `first` and `end` bound the animation's words within the block. With several animations the
    // last one would win, which is why the file has just one.
    ForEachAnimation(contents.animations, [&](std::string_view, size_t first, size_t end) {
        described = DescribeStream(contents.animations, first, end, contents.is3D);
    });
    return described;
}

TEST(SpriteFileTest, AnimationTextsCompileToStreamWords)
{
    // Frame events are letters counted from a = 0, so "a" gives event 0 and "Z" gives 25. Outside
    // a list, a letter without a meaning of its own, like the x after "s7.5", adds no words. Moves
    // are rounded to whole numbers for SPA files but keep their fractions for SPX files.
    const struct {
        const char* magic;
        const char* text;
        const char* stream;
    } cases[] = {
        {"SPA4", "p1-4", "play 1 2 3 4 end-list end"},
        {"SPA4", "p0,2a", "play 0 2 event 0 end-list end"},
        {"SPA4", "m10,-5", "move 10 -5 end"},
        {"SPX4", "m1.5 0 -2", "move 1.5 0 -2 end"},
        {"SPA4", "s100p0-3", "speed 100 play 0 1 2 3 end-list end"},
        // Letter case does not matter; s, p, m and n end a list.
        {"SPA4", "P1-2S50 p3Z", "play 1 2 end-list speed 50 play 3 event 25 end-list end"},
        {"SPA4", "p1n p2", "play 1 end-list play 2 end-list end"},
        // A sound that loads gives its slot; one that does not is left out.
        {"SPA4", "p(beep)0(none)1", "play sound 0 0 1 end-list end"},
        // A range starts after the last frame; a backward one adds nothing.
        {"SPA4", "p-2,5-3", "play 0 1 2 5 end-list end"},
        {"SPA4", "m2.56,-1.5", "move 3 -2 end"},
        {"SPA4", "s7.5 x p1", "speed 8 play 1 end-list end"},
        {"SPA4", "", "end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compiled(c.magic, c.text), c.stream) << c.magic << " " << c.text;
}

TEST(SpriteFileTest, TheBlockHoldsLengthNameAndWords)
{
    SpriteBytes file;
    file.animations = {{"walk", "p1-4"}, {"Idle", "p0,2a"}};
    SpriteFileContents contents;
    std::string error;
    ASSERT_TRUE(Parse(file.Build(), &contents, &error)) << error;
    // The first word is the entry's length in bytes, itself included: 1 length word, 3 name words
    // and 7 stream words are 11 words, or 22 bytes. Name characters are packed two to a word, low
    // byte first, and a zero word ends the name.
    const std::vector<uint16_t> expected = {
        22, 'w' | 'a' << 8, 'l' | 'k' << 8, 0, kPlay, 1, 2, 3, 4, kListEnd, kEnd,
        22, 'I' | 'd' << 8, 'l' | 'e' << 8, 0, kPlay, 0, 2, kEvent, 0, kListEnd, kEnd,
    };
    EXPECT_EQ(contents.animations, expected);
    // The result is the index of the first stream word, not of the entry: the second entry starts
    // at word 11, and 1 length word and 3 name words lead to 15. The search ignores letter case.
    EXPECT_EQ(FindAnimation(contents.animations, "IDLE"), 15);
    EXPECT_EQ(FindAnimation(contents.animations, "run"), -1);
}

TEST(SpriteFileTest, EveryLevelFindsItsSections)
{
    for (const char* magic : {"SPA2", "SPA3", "SPA4", "SPA5", "SPX0", "SPX3", "SPX4", "SPX5"}) {
        SpriteBytes file;
        file.magic = magic;
        // Each list has two values. 0x7FFF7FFF is dropped at level 3 but kept as a plain value at
        // levels 4 and 5, which store a count before each list.
        file.frameLists = {{7, 0x7FFF7FFF}, {1, 2}};
        file.frames = {{0, 3, 1, 2, 4, 5, -6, 7}};
        SpriteFileContents contents;
        std::string error;
        ASSERT_TRUE(Parse(file.Build(), &contents, &error)) << magic << ": " << error;
        EXPECT_EQ(contents.is3D, magic[2] == 'X') << magic;
        ASSERT_EQ(contents.frames.size(), 1u) << magic;
        EXPECT_EQ(contents.frames[0].frame, 3) << magic;
        // The file stores a position and a size, the parsed frame holds edges: 1 + 4 = 5 and 2 + 5
        // = 7.
        EXPECT_EQ(contents.frames[0].source.right, 5) << magic;
        EXPECT_EQ(contents.frames[0].source.bottom, 7) << magic;
        EXPECT_EQ(contents.frames[0].offsetX, -6) << magic;
        ASSERT_EQ(contents.frameLists.size(), 2u) << magic;
        const bool level0 = magic[3] == '2' || magic[3] == '0';
        const std::vector<int32_t> first = level0 ? std::vector<int32_t>{}
                                           : magic[3] == '3' ? std::vector<int32_t>{7}
                                                             : std::vector<int32_t>{7, 0x7FFF7FFF};
        EXPECT_EQ(contents.frameLists[0], first) << magic;
        EXPECT_EQ(Compiled(magic, "p0"), "play 0 end-list end") << magic;
    }
}

TEST(SpriteFileTest, DamagedFilesAreRefusedWithAReason)
{
    const auto build = [](auto change) {
        SpriteBytes file;
        change(file);
        return file.Build();
    };
    // Overwrites bytes in place without growing the copy, so `at` plus the length of `value` must
    // stay within it.
    const auto patched = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> value) {
        std::copy(value.begin(), value.end(), bytes.begin() + static_cast<long>(at));
        return bytes;
    };
    const std::vector<uint8_t> good = build([](SpriteBytes&) {});
    const size_t textAt = 12 + 256 + 16; // animation record after texture and frame
    // Offsets 4 and 6 are the texture and frame counts, and 32 and 34 within an animation record
    // are its text's offset and length. Offset 16 is directory entry 1, the texture section.
    // "p0-40000" uses allowed frame numbers, but 40001 words of two bytes exceed the 65535-byte
    // limit on an entry.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "shorter than its header"},
        {"unknown magic", build([](SpriteBytes& f) { f.magic = "SPA1"; }), "not a sprite file"},
        {"257 textures", patched(good, 4, {1, 1}), "257 textures, more than 256"},
        {"negative count", patched(good, 6, {0xFF, 0xFF}), "a negative count"},
        {"cut in the textures", std::vector<uint8_t>(good.begin(), good.begin() + 100), "texture records"},
        {"cut in the frames", std::vector<uint8_t>(good.begin(), good.begin() + 12 + 256 + 8), "frame records"},
        {"cut in the animations", std::vector<uint8_t>(good.begin(), good.begin() + textAt + 20), "animation records"},
        {"text past the end", patched(good, textAt + 32, {0xF0, 0xFF}), "lies outside the file"},
        {"text too long", patched(good, textAt + 34, {0xF0, 0xFF}), "lies outside the file"},
        {"texture name without end",
         build([](SpriteBytes& f) { f.textures = {{std::string(252, 'x'), 0}}; }), "without its end"},
        {"frame of a missing texture", build([](SpriteBytes& f) { f.frames = {{1, 0, 0, 0, 1, 1, 0, 0}}; }),
         "names texture 1 of 1"},
        {"frame list past the end", build([](SpriteBytes& f) {
             f.frameLists = {{1}};
             f.frames.clear();
             f.animations.clear();
         }), "a frame list runs past the end"},
        {"directory outside", patched(build([](SpriteBytes& f) { f.magic = "SPA5"; }), 16, {0xFF, 0xFF, 0, 0}),
         "texture section lies outside"},
        {"frame number out of range", build([](SpriteBytes& f) { f.animations = {{"a", "p65280"}}; }),
         "a frame number above 65279"},
        {"range out of range", build([](SpriteBytes& f) { f.animations = {{"a", "p0-70000"}}; }),
         "a frame number above 65279"},
        {"entry over 65535 bytes", build([](SpriteBytes& f) { f.animations = {{"a", "p0-40000"}}; }),
         "longer than 65535 bytes"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        // Patched here because the position depends on the built size. With no frames or
        // animations, the file ends in the list's 4-byte count and its single 4-byte value, so the
        // count is 8 bytes from the end.
        if (std::string(c.what) == "frame list past the end")
            bytes = patched(bytes, bytes.size() - 8, {0xFF, 0xFF, 0xFF, 0x0F}); // the list's count
        SpriteFileContents contents;
        std::string error;
        EXPECT_FALSE(Parse(bytes, &contents, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
