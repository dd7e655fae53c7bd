// Feeds bytes to the sprite file parser; sounds are named, not loaded.
#include <cstdint>
#include <string>

#include "engine/gfx/SpriteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int sounds = 0;
    SpriteFileContents contents;
    std::string error;
    ParseSpriteFile(data, size, [&sounds](const char*) { return sounds < kMaxSpriteSounds ? sounds++ : -1; },
                    &contents, &error);
    return 0;
}
