// BMP headers: the 14-byte file header; a Windows info header (40 bytes, or
// up to 124 with the bit-field masks inside) or an OS/2 1.x core header (12
// bytes); bit-field masks after a 40-byte header; then the palette.
#include "platform/d3dx9/BmpLayout.h"

#include <algorithm>
#include <cstdlib>

namespace platform::d3dx9 {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kAlphaMaskHeaderSize = 56; // V3 and later hold an alpha mask

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// What the info header says, whichever its kind.
struct InfoFields {
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = kRgb;
    uint32_t coloursUsed = 0;
    size_t paletteEntryBytes = 4;
    size_t afterHeader = 0; // where the masks or palette start
};

bool ReadInfo(const uint8_t* data, size_t size, InfoFields* info)
{
    if (size < kFileHeaderSize + kCoreHeaderSize)
        return RefusePicture("truncated BMP header");
    const uint8_t* header = data + kFileHeaderSize;
    info->headerSize = LittleEndian(header, 4);
    if ((info->headerSize != kCoreHeaderSize && info->headerSize < kInfoHeaderSize) ||
        info->headerSize > size - kFileHeaderSize)
        return RefusePicture("unsupported or truncated BMP header");
    info->afterHeader = kFileHeaderSize + info->headerSize;
    if (info->headerSize == kCoreHeaderSize) {
        // OS/2 1.x: unsigned 16-bit sides, bottom-up, never compressed, and
        // blue, green and red palette entries of three bytes.
        info->width = LittleEndian(header + 4, 2);
        info->height = LittleEndian(header + 6, 2);
        info->bits = LittleEndian(header + 10, 2);
        info->paletteEntryBytes = 3;
        return true;
    }
    info->width = static_cast<int32_t>(LittleEndian(header + 4, 4));
    info->height = static_cast<int32_t>(LittleEndian(header + 8, 4));
    info->bits = LittleEndian(header + 14, 2);
    info->compression = LittleEndian(header + 16, 4);
    info->coloursUsed = LittleEndian(header + 32, 4);
    return true;
}

// The masks of a bit-field picture lie inside a header of 52 bytes and more
// (with alpha from 56 on), else in the 12 bytes (16 with alpha) after it.
bool ReadBitFields(const uint8_t* data, size_t size, InfoFields* info, BitFields* fields)
{
    if (info->bits != 16 && info->bits != 32)
        return RefusePicture("unsupported BMP compression");
    const size_t masksOffset = kFileHeaderSize + kInfoHeaderSize;
    const bool inHeader = info->headerSize > kInfoHeaderSize;
    const bool withAlpha = inHeader ? info->headerSize >= kAlphaMaskHeaderSize : info->compression == kAlphaBitFields;
    const size_t maskBytes = withAlpha ? 16 : 12;
    if (!inHeader)
        info->afterHeader += maskBytes;
    if (info->afterHeader > size || info->afterHeader < masksOffset + maskBytes)
        return RefusePicture("unsupported BMP bit fields");
    const uint8_t* masks = data + masksOffset;
    if (!MakeBitFields(LittleEndian(masks, 4), LittleEndian(masks + 4, 4), LittleEndian(masks + 8, 4),
                       withAlpha ? LittleEndian(masks + 12, 4) : 0, info->bits, fields))
        return RefusePicture("unsupported BMP bit fields");
    return true;
}

// How the pixels are stored; uncompressed ones of 16 bits and more get the
// usual masks: 5-5-5 (top bit unused), 8-8-8, and 8-8-8-8 with alpha.
bool ReadStorage(const uint8_t* data, size_t size, InfoFields* info, BmpLayout* layout)
{
    switch (info->compression) {
    case kRgb: break;
    case kRle8:
    case kRle4:
        if (info->bits != (info->compression == kRle8 ? 8u : 4u))
            return RefusePicture("unsupported BMP compression");
        layout->storage = info->compression == kRle8 ? BmpStorage::kRunLength8 : BmpStorage::kRunLength4;
        return true;
    case kBitFields:
    case kAlphaBitFields: return ReadBitFields(data, size, info, &layout->fields);
    default: return RefusePicture("unsupported BMP compression");
    }
    switch (info->bits) {
    case 1:
    case 4:
    case 8: return true;
    case 16: return MakeBitFields(0x7C00, 0x03E0, 0x001F, 0, 16, &layout->fields);
    case 24: return MakeBitFields(0xFF0000, 0xFF00, 0xFF, 0, 24, &layout->fields);
    case 32: return MakeBitFields(0xFF0000, 0xFF00, 0xFF, 0xFF000000, 32, &layout->fields);
    default: return RefusePicture("unsupported BMP bit depth");
    }
}

bool ReadPalette(const uint8_t* data, size_t size, const InfoFields& info, size_t pixelOffset, BmpLayout* layout)
{
    const size_t most = size_t{1} << info.bits;
    size_t entries = info.coloursUsed != 0 ? info.coloursUsed : most;
    // An OS/2 palette has no count: a short one ends where the pixels start.
    if (info.paletteEntryBytes == 3 && pixelOffset >= info.afterHeader)
        entries = std::min(entries, (pixelOffset - info.afterHeader) / 3);
    if (entries == 0 || entries > most || entries > (size - info.afterHeader) / info.paletteEntryBytes)
        return RefusePicture("damaged BMP palette");
    layout->palette.fill(0xFF000000);
    for (size_t i = 0; i < entries; ++i)
        layout->palette[i] = OpaqueBgr(data + info.afterHeader + i * info.paletteEntryBytes);
    return true;
}

} // namespace

bool ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout* layout)
{
    InfoFields info;
    if (!ReadInfo(data, size, &info))
        return false;
    if (info.width < 0)
        return RefusePicture("damaged BMP header");
    if (!CheckPictureSize(info.width, std::llabs(info.height)) || !ReadStorage(data, size, &info, layout))
        return false;
    layout->pixelOffset = LittleEndian(data + 10, 4);
    if (info.bits <= 8 && !ReadPalette(data, size, info, layout->pixelOffset, layout))
        return false;

    layout->topDown = info.height < 0;
    layout->bits = info.bits;
    layout->header.width = static_cast<UINT>(info.width);
    layout->header.height = static_cast<UINT>(std::llabs(info.height));
    layout->header.channels = info.bits > 8 && layout->fields.hasAlpha ? 4 : 3;
    // Runs take at least a pair of bytes (the end of the picture); rows all
    // their bytes, with padding.
    layout->rowBytes = (static_cast<size_t>(info.width) * info.bits + 31) / 32 * 4;
    const size_t leastBytes =
        layout->storage == BmpStorage::kRows ? layout->rowBytes * layout->header.height : 2;
    if (layout->pixelOffset > size || leastBytes > size - layout->pixelOffset)
        return RefusePicture("truncated BMP pixels");
    return true;
}

} // namespace platform::d3dx9
