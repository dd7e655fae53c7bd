/*
 * Draws the program's icon from a picture made of letters and registers it under the id the caller
 * chooses.
 */
#include "shell/resources/ProgramIcon.h"

#include <array>
#include <cstdint>

#include "platform/win32/Icons.h"

namespace {

constexpr int kSize = 16;

// A blue tile with a white star; '.' is transparent.
const char* const kRows[kSize] = {
    "................",
    "..bbbbbbbbbbbb..",
    ".bllllllllllllb.",
    ".blllllwwlllllb.",
    ".bllllwwwwllllb.",
    ".bllllwwwwllllb.",
    ".blwwwwwwwwwwlb.",
    ".bllwwwwwwwwllb.",
    ".blllwwwwwwlllb.",
    ".bllllwwwwllllb.",
    ".blllwwwwwwlllb.",
    ".bllwwwllwwwllb.",
    ".bllwwllllwwllb.",
    ".bllllllllllllb.",
    "..bbbbbbbbbbbb..",
    "................",
};

// Colours are 0xAARRGGBB; a letter without a case becomes transparent, just like '.'.
uint32_t Colour(char code)
{
    switch (code) {
    case 'b': return 0xFF1A3A7Au;
    case 'l': return 0xFF3F7FD0u;
    case 'w': return 0xFFFFFFFFu;
    default: return 0x00000000u;
    }
}

const std::array<uint32_t, kSize * kSize>& Pixels()
{
    // Built on the first call and kept for the program's life, so the pointer given to the
    // registry stays valid.
    static const std::array<uint32_t, kSize * kSize> pixels = [] {
        std::array<uint32_t, kSize * kSize> out{};
        // Pixels are stored row by row from the top: x 7, y 4 is index 71, a white one.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                out[static_cast<size_t>(y * kSize + x)] = Colour(kRows[y][x]);
        return out;
    }();
    return pixels;
}

} // namespace

void RegisterProgramIcon(WORD id) { RegisterIconResource(id, {kSize, kSize, Pixels().data()}); }
