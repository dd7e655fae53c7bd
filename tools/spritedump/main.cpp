// spritedump FILE: prints a sprite file's textures, frame parts, frame lists,
// and each animation's compiled stream, or why the file is refused.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gfx/SpriteFile.h"

namespace {

// Filled by NameSound while the file is parsed and read by Print afterwards. The index of a name
// is the slot number the parser was given for it.
std::vector<std::string> g_sounds;

// Sounds are named, not loaded: each gets the next slot.
int NameSound(const char* name)
{
    // Slots run from 0 to kMaxSpriteSounds - 1; once they are used up the answer is -1 and the
    // name is not kept.
    if (g_sounds.size() >= kMaxSpriteSounds)
        return -1;
    // Names are not compared, so the same name passed twice takes two slots.
    g_sounds.emplace_back(name);
    return static_cast<int>(g_sounds.size() - 1);
}

// Needs a finished parse: the sound list comes from g_sounds, not from the sprite, and is complete
// only after ParseSpriteFile has made its NameSound calls.
void Print(const char* fileName, const SpriteFileContents& sprite)
{
    std::printf("%s: %s level %d, %zu textures, %zu frame parts, %zu frame lists, %d animations\n", fileName,
                sprite.is3D ? "SPX" : "SPA", sprite.level, sprite.textures.size(), sprite.frames.size(),
                sprite.frameLists.size(), sprite.animationCount);
    for (size_t i = 0; i < sprite.textures.size(); ++i)
        std::printf("texture %zu: %s, blend %d\n", i, sprite.textures[i].name.c_str(), sprite.textures[i].blendKind);
    for (const SpriteFrame& part : sprite.frames)
        std::printf("frame %u: texture %u, (%ld, %ld)-(%ld, %ld), offset (%d, %d)\n", part.frame, part.texture,
                    static_cast<long>(part.source.left), static_cast<long>(part.source.top),
                    static_cast<long>(part.source.right), static_cast<long>(part.source.bottom), part.offsetX,
                    part.offsetY);
    for (size_t i = 0; i < sprite.frameLists.size(); ++i) {
        std::printf("frame list %zu:", i);
        for (int32_t value : sprite.frameLists[i])
            std::printf(" %d", value);
        std::printf("\n");
    }
    for (size_t i = 0; i < g_sounds.size(); ++i)
        std::printf("sound %zu: %s\n", i, g_sounds[i].c_str());
    // The callback gets the range of one animation inside sprite.animations, and DescribeStream is
    // told whether the file is 3D as well as where that range lies.
    sprite_stream::ForEachAnimation(sprite.animations, [&](std::string_view name, size_t first, size_t end) {
        // The name is a view with no promised terminator, so its length is passed to printf as the
        // precision, which must be an int.
        std::printf("animation %.*s: %s\n", static_cast<int>(name.size()), name.data(),
                    sprite_stream::DescribeStream(sprite.animations, first, end, sprite.is3D).c_str());
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: spritedump FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "spritedump: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SpriteFileContents sprite;
    std::string error;
    // Printing waits for the whole parse, so a refused file gives its reason on stderr and nothing
    // on stdout.
    if (!ParseSpriteFile(bytes.data(), bytes.size(), NameSound, &sprite, &error)) {
        std::fprintf(stderr, "spritedump: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    Print(argv[1], sprite);
    return 0;
}
