// Readers of the picture files other than DDS. Each checks every size and
// offset against the bytes present and refuses, with a log line, a damaged
// file or a picture larger than kMaxImageSide on a side before allocating
// its pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/ImageDecode.h"

namespace platform::d3dx9 {

// What a picture's header tells.
struct PictureHeader {
    UINT width = 0;
    UINT height = 0;
    // 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha.
    int channels = 0;
};

bool ReadPngHeader(const uint8_t* data, size_t size, PictureHeader* header);
bool DecodePng(const uint8_t* data, size_t size, ArgbImage* image);
bool ReadJpegHeader(const uint8_t* data, size_t size, PictureHeader* header);
bool DecodeJpeg(const uint8_t* data, size_t size, ArgbImage* image);
bool ReadBmpHeader(const uint8_t* data, size_t size, PictureHeader* header);
bool DecodeBmp(const uint8_t* data, size_t size, ArgbImage* image);
bool ReadTgaHeader(const uint8_t* data, size_t size, PictureHeader* header);
bool DecodeTga(const uint8_t* data, size_t size, ArgbImage* image);

// Logs why a picture is refused; always false.
bool RefusePicture(const char* why);
// Refuses (logged) a side of 0 or over kMaxImageSide.
bool CheckPictureSize(uint64_t width, uint64_t height);

// An unsigned little-endian field of count (at most 4) bytes.
inline uint32_t LittleEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Blue, green and red bytes as an opaque D3DCOLOR.
inline D3DCOLOR OpaqueBgr(const uint8_t* bgr)
{
    return 0xFF000000u | (static_cast<D3DCOLOR>(bgr[2]) << 16) | (static_cast<D3DCOLOR>(bgr[1]) << 8) | bgr[0];
}

} // namespace platform::d3dx9
