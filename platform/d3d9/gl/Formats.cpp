/*
 * Answers from one constant table how a Direct3D pixel format is created, uploaded and sampled in
 * OpenGL, and computes the system-memory layout of its images. The entry FindFormat returns is
 * what RowPitch and RowCount take, and the product of those two is the byte size of one image.
 * Differences that GL storage cannot express are left to the swizzle: X8R8G8B8 is stored as
 * GL_RGBA8 just like A8R8G8B8 but reads alpha as GL_ONE, and L8 spreads its single red channel
 * over red, green and blue. Nothing here changes at run time, so the functions can be called in
 * any order.
 */
#include "platform/d3d9/gl/Formats.h"

namespace platform::d3d9 {
namespace {

// Formats that Direct3D 9 hardware commonly offers; the rest (24-bit RGB,
// palettes, bump maps, YUV) are refused as such hardware refuses them, and
// image loaders fall back to a supported format.
const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_X8R8G8B8, 4, false, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false, false, false},
    {D3DFMT_A8B8G8R8, 4, false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_X8B8G8R8, 4, false, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false, false, false},
    {D3DFMT_R5G6B5, 2, false, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false, false, false},
    {D3DFMT_X1R5G5B5, 2, false, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false, false, false},
    {D3DFMT_A1R5G5B5, 2, false, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_A4R4G4B4, 2, false, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_X4R4G4B4, 2, false, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false, false, false},
    {D3DFMT_A2R10G10B10, 4, false, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_A2B10G10R10, 4, false, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_A8, 1, false, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, true, false, false, true},
    {D3DFMT_L8, 1, false, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, false, false, false},
    {D3DFMT_A8L8, 2, false, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, false, false, false, true},
    {D3DFMT_L16, 2, false, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, false, false, false},
    {D3DFMT_G16R16, 4, false, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false, false, false},
    {D3DFMT_A16B16G16R16, 8, false, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_R16F, 2, false, GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true, false, false, false},
    {D3DFMT_G16R16F, 4, false, GL_RG16F, GL_RG, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false, false, false},
    {D3DFMT_A16B16G16R16F, 8, false, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_R32F, 4, false, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true, false, false, false},
    {D3DFMT_G32R32F, 8, false, GL_RG32F, GL_RG, GL_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false, false, false},
    {D3DFMT_A32B32G32R32F, 16, false, GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false, false, true},
    {D3DFMT_DXT1, 8, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false, true},
    {D3DFMT_DXT2, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false, true},
    {D3DFMT_DXT3, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false, true},
    {D3DFMT_DXT4, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false, true},
    {D3DFMT_DXT5, 16, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false, false, true},
    {D3DFMT_D16, 2, false, GL_DEPTH_COMPONENT16, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true, false, false},
    {D3DFMT_D24X8, 4, false, GL_DEPTH_COMPONENT24, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true, false, false},
    {D3DFMT_D24S8, 4, false, GL_DEPTH24_STENCIL8, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true, true, false},
    {D3DFMT_D32, 4, false, GL_DEPTH_COMPONENT32F, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true, false, false},
};

} // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Callers have to test for null before passing the entry on, because RowPitch and RowCount
// take a reference.
const FormatInfo* FindFormat(D3DFORMAT format)
{
    // A linear scan is enough for so short a table; no format is listed twice, so the order of the
    // rows does not affect the result.
    for (const FormatInfo& info : kFormats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

// The product is computed in 32 bits, so width times bytes has to fit in a UINT. A width of 0
// gives a pitch of 0.
UINT RowPitch(const FormatInfo& info, UINT width)
{
    // Compressed rows are counted in blocks, and a partly covered block still takes its full size:
    // a DXT1 image 5 pixels wide needs (5 + 3) / 4 = 2 blocks of 8 bytes, a pitch of 16. For
    // uncompressed formats the padding shows with R5G6B5 at width 3: 6 bytes, rounded up to 8.
    if (info.compressed)
        return ((width + 3) / 4) * info.bytes;
    // Rows start on four-byte boundaries, as Direct3D lays them out.
    return (width * info.bytes + 3) & ~3u;
}

// Has to round the same way as RowPitch, or copies would miss the last blocks. A DXT1 image of 5 x
// 6 pixels has (6 + 3) / 4 = 2 block rows of 16 bytes, 32 bytes in total; a mip level of height 1
// still has one row.
UINT RowCount(const FormatInfo& info, UINT height)
{
    return info.compressed ? (height + 3) / 4 : height;
}

// Kept apart from the table's renderTarget flag, which is also true for formats refused here, such
// as A8R8G8B8. The three accepted formats have table entries without alpha.
bool IsDisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

} // namespace platform::d3d9
