// Sprite files ("SPA" in screen pixels, "SPX" in 3D space; one layout):
// textures by name with a blend kind, frame lists, frame parts (source
// rectangles with an offset) and named animations whose text is compiled
// into stream words. Parsing checks every count, offset and length against
// the bytes present and needs no device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/SpriteStream.h"
#include "platform/win32/Types.h"

constexpr int kMaxSpriteTextures = 256;
constexpr int kMaxSpriteSounds = 64;

// One drawn piece; several may share a frame number.
struct SpriteFrame {
    uint16_t frame = 0;
    uint32_t texture = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    RECT source{}; // (x, y, x + w, y + h) on the texture
};

struct SpriteTextureRecord {
    std::string name; // relative to the sprite file's folder
    int32_t blendKind = 0;
};

struct SpriteFileContents {
    bool is3D = false; // "SPX"
    int level = 0;     // 0 ("SPA2", "SPX0"), 3, 4 or 5
    std::vector<SpriteTextureRecord> textures;
    std::vector<std::vector<int32_t>> frameLists;
    std::vector<SpriteFrame> frames;
    int animationCount = 0;
    std::vector<uint16_t> animations; // compiled entries (SpriteStream.h)
};

// Parses the file's bytes; false with the reason in *error. Sounds named in
// the animation texts go to loadSound.
bool ParseSpriteFile(const uint8_t* data, size_t size, const sprite_stream::SoundLoader& loadSound,
                     SpriteFileContents* out, std::string* error);
