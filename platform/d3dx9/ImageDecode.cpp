/*
 * Recognises a picture file in memory by its first bytes, describes it in a D3DXIMAGE_INFO and
 * decodes it to ARGB pixels. DecodeImage starts with ReadImageInfo, so the description and the
 * choice of decoder rest on the same check of the data. DDS files take a path of their own, while
 * the other formats go through a table of header readers and decoders. Refusals made here go
 * through RefusePicture, which logs the reason.
 */
#include "platform/d3dx9/ImageDecode.h"

#include <climits>
#include <cstring>

#include "platform/d3dx9/DdsFile.h"
#include "platform/d3dx9/PictureCodecs.h"
#include "platform/os/PlatformLog.h"

namespace platform::d3dx9 {
namespace {

bool StartsWith(const void* data, size_t size, const char* magic, size_t length)
{
    // The length test comes first, so a file shorter than the signature is not read past its end.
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
    // Only the reported format depends on the channels; the decoded pixels are 32-bit ARGB in each
    // case.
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

struct PictureCodec {
    D3DXIMAGE_FILEFORMAT file;
    bool (*readHeader)(const uint8_t* data, size_t size, PictureHeader* header);
    bool (*decode)(const uint8_t* data, size_t size, ArgbImage* image);
};

// TGA has to stay at index 3, which CodecOf uses as its fallback.
const PictureCodec kCodecs[] = {
    {D3DXIFF_PNG, ReadPngHeader, DecodePng},
    {D3DXIFF_JPG, ReadJpegHeader, DecodeJpeg},
    {D3DXIFF_BMP, ReadBmpHeader, DecodeBmp},
    {D3DXIFF_TGA, ReadTgaHeader, DecodeTga},
};

const PictureCodec& CodecOf(D3DXIMAGE_FILEFORMAT file)
{
    for (const PictureCodec& codec : kCodecs) {
        if (codec.file == file)
            return codec;
    }
    return kCodecs[3]; // not reached: FileFormatOf names TGA for unknown bytes
}

} // namespace

// Returns false each time, so a reader can log and fail in one return statement.
bool RefusePicture(const char* why)
{
    PlatformLog("d3dx9: picture refused: %s", why);
    return false;
}

// The 64-bit parameters let a reader pass sizes as its header gives them, without cutting them
// down first. A side of 8192 passes, 8193 does not.
bool CheckPictureSize(uint64_t width, uint64_t height)
{
    if (width == 0 || height == 0)
        return RefusePicture("no pixels");
    if (width > kMaxImageSide || height > kMaxImageSide)
        return RefusePicture("too large");
    return true;
}

bool ReadImageInfo(const void* data, size_t size, D3DXIMAGE_INFO* info)
{
    // The upper limit also keeps the size within the unsigned long that the JPEG reader casts it
    // to.
    if (data == nullptr || size == 0 || size > INT_MAX)
        return RefusePicture("no data");
    const D3DXIMAGE_FILEFORMAT file = FileFormatOf(data, size);
    if (file == D3DXIFF_DDS) {
        DdsLayout layout;
        if (!ReadDdsLayout(data, size, &layout))
            return RefusePicture("damaged or unsupported DDS file");
        FillInfo(layout.width, layout.height, layout.format, file, info);
        // Replaces the single level that FillInfo assumes.
        info->MipLevels = layout.levels;
        return true;
    }
    PictureHeader header;
    if (!CodecOf(file).readHeader(static_cast<const uint8_t*>(data), size, &header))
        return false;
    FillInfo(header.width, header.height, FormatOfChannels(header.channels, file), file, info);
    return true;
}

bool DecodeImage(const void* data, size_t size, ArgbImage* image, D3DXIMAGE_INFO* info)
{
    // info is filled before the pixels are decoded, so it may hold the header's values even when
    // decoding then fails.
    if (!ReadImageInfo(data, size, info))
        return false;
    if (info->ImageFileFormat == D3DXIFF_DDS) {
        if (!DecodeDds(data, size, &image->pixels))
            return RefusePicture("damaged DDS file");
        // DecodeDds is handed only the pixel vector, so the size is taken from the header read
        // above.
        image->width = info->Width;
        image->height = info->Height;
        return true;
    }
    return CodecOf(info->ImageFileFormat).decode(static_cast<const uint8_t*>(data), size, image);
}

} // namespace platform::d3dx9
