// The scrambling of the title flags file's payload. The same routine
// scrambles and unscrambles: every whole 32-bit little-endian word is XORed
// with a running key, so the last one to three bytes of a payload whose
// length is no multiple of four stay plain.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kTitleScramblePlain = 0;
constexpr uint32_t kTitleScrambleToggle = 1;     // key reset to 0/1 every 256 words
constexpr uint32_t kTitleScrambleComplement = 2; // key complemented every 256 words (what is written)

// False, with the bytes untouched, for a method other than 0, 1 and 2.
bool ScrambleTitleFlags(uint32_t method, uint32_t seed, uint8_t* data, size_t size);
