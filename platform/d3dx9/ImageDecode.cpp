#include "platform/d3dx9/ImageDecode.h"

#include <climits>
#include <cstring>

#include "platform/d3dx9/DdsFile.h"
#include "platform/os/PlatformLog.h"

// A private copy of the stb decoders (platform/os/PngFile.cpp keeps its own),
// refusing pictures larger than a texture before allocating their pixels.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

namespace platform::d3dx9 {
namespace {

bool StartsWith(const void* data, size_t size, const char* magic, size_t length)
{
    return size >= length && std::memcmp(data, magic, length) == 0;
}

D3DXIMAGE_FILEFORMAT FileFormatOf(const void* data, size_t size)
{
    if (StartsWith(data, size, "\x89PNG", 4))
        return D3DXIFF_PNG;
    if (StartsWith(data, size, "\xFF\xD8", 2))
        return D3DXIFF_JPG;
    if (StartsWith(data, size, "BM", 2))
        return D3DXIFF_BMP;
    if (StartsWith(data, size, "DDS ", 4))
        return D3DXIFF_DDS;
    return D3DXIFF_TGA; // TGA has no signature
}

// The format D3DX reports for a picture of that many channels.
D3DFORMAT FormatOfChannels(int channels, D3DXIMAGE_FILEFORMAT file)
{
    switch (channels) {
    case 1: return D3DFMT_L8;
    case 2: return D3DFMT_A8L8;
    case 3: return file == D3DXIFF_JPG ? D3DFMT_X8R8G8B8 : D3DFMT_R8G8B8;
    default: return D3DFMT_A8R8G8B8;
    }
}

void FillInfo(UINT width, UINT height, D3DFORMAT format, D3DXIMAGE_FILEFORMAT file, D3DXIMAGE_INFO* info)
{
    *info = {width, height, 1, 1, format, D3DRTYPE_TEXTURE, file};
}

bool Refuse(const char* why)
{
    PlatformLog("d3dx9: picture refused: %s", why);
    return false;
}

} // namespace

bool ReadImageInfo(const void* data, size_t size, D3DXIMAGE_INFO* info)
{
    if (data == nullptr || size == 0 || size > INT_MAX)
        return Refuse("no data");
    const D3DXIMAGE_FILEFORMAT file = FileFormatOf(data, size);
    if (file == D3DXIFF_DDS) {
        DdsLayout layout;
        if (!ReadDdsLayout(data, size, &layout))
            return Refuse("damaged or unsupported DDS file");
        FillInfo(layout.width, layout.height, layout.format, file, info);
        info->MipLevels = layout.levels;
        return true;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &width, &height, &channels))
        return Refuse(stbi_failure_reason());
    if (width <= 0 || height <= 0 || static_cast<UINT>(width) > kMaxImageSide ||
        static_cast<UINT>(height) > kMaxImageSide)
        return Refuse("too large");
    FillInfo(static_cast<UINT>(width), static_cast<UINT>(height), FormatOfChannels(channels, file), file, info);
    return true;
}

bool DecodeImage(const void* data, size_t size, ArgbImage* image, D3DXIMAGE_INFO* info)
{
    if (!ReadImageInfo(data, size, info))
        return false;
    if (info->ImageFileFormat == D3DXIFF_DDS) {
        if (!DecodeDds(data, size, &image->pixels))
            return Refuse("damaged DDS file");
        image->width = info->Width;
        image->height = info->Height;
        return true;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &width,
                                          &height, &channels, 4);
    if (rgba == nullptr)
        return Refuse(stbi_failure_reason());
    if (static_cast<UINT>(width) != info->Width || static_cast<UINT>(height) != info->Height) {
        stbi_image_free(rgba);
        return Refuse("header and pixels disagree");
    }
    image->width = info->Width;
    image->height = info->Height;
    image->pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        image->pixels[i] = (static_cast<D3DCOLOR>(p[3]) << 24) | (static_cast<D3DCOLOR>(p[0]) << 16) |
                           (static_cast<D3DCOLOR>(p[1]) << 8) | p[2];
    }
    stbi_image_free(rgba);
    return true;
}

} // namespace platform::d3dx9
