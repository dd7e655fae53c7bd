// Little-endian numbers inside byte buffers (file formats), whatever the
// host's byte order and alignment.
#pragma once

#include <cstdint>

inline uint16_t LoadLE16(const void* at)
{
    auto* b = static_cast<const uint8_t*>(at);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t LoadLE32(const void* at)
{
    auto* b = static_cast<const uint8_t*>(at);
    // Each byte is widened to unsigned before its shift: as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

inline uint64_t LoadLE64(const void* at)
{
    auto* b = static_cast<const uint8_t*>(at);
    // The low half comes first, so bytes 4 to 7 are the upper 32 bits.
    return static_cast<uint64_t>(LoadLE32(b)) | (static_cast<uint64_t>(LoadLE32(b + 4)) << 32);
}

inline void StoreLE16(void* at, uint16_t value)
{
    auto* b = static_cast<uint8_t*>(at);
    b[0] = static_cast<uint8_t>(value);
    b[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreLE32(void* at, uint32_t value)
{
    auto* b = static_cast<uint8_t*>(at);
    // The lowest byte goes first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void StoreLE64(void* at, uint64_t value)
{
    auto* b = static_cast<uint8_t*>(at);
    StoreLE32(b, static_cast<uint32_t>(value));
    StoreLE32(b + 4, static_cast<uint32_t>(value >> 32));
}
