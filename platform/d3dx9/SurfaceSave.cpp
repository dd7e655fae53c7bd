// D3DXSaveSurfaceToFileA over the stb writers.
#include <string>

#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/d3dx9/SurfacePixels.h"
#include "platform/os/Files.h"
#include "platform/os/PathResolver.h"
#include "platform/os/PlatformLog.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// On the stb writer's scale of 1 to 100.
constexpr int kJpegQuality = 90;

// The stb writers deliver a file in several pieces, so each call adds to the string passed as
// context.
void AppendBytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::string*>(context);
    bytes->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

// Reads the whole surface as ARGB, repacks the wanted area in the byte order stb expects, encodes
// it in memory and only then writes it to disk. The palette is ignored.
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY*, const RECT* sourceRect)
{
    if (path == nullptr || surface == nullptr)
        return D3DERR_INVALIDCALL;
    platform::d3dx9::ArgbImage image;
    HRESULT result = platform::d3dx9::ReadSurfacePixels(surface, &image);
    if (FAILED(result))
        return result;
    const RECT area = sourceRect != nullptr
                          ? *sourceRect
                          : RECT{0, 0, static_cast<LONG>(image.width), static_cast<LONG>(image.height)};
    // Right and bottom are exclusive, so an empty or reversed rectangle is refused. The tests for
    // negative values come first, which makes the casts to unsigned below sound.
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        static_cast<UINT>(area.right) > image.width || static_cast<UINT>(area.bottom) > image.height)
        return D3DERR_INVALIDCALL;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // Pictures without alpha are written as RGB, as a screenshot is.
    const int channels = format == D3DXIFF_PNG || format == D3DXIFF_TGA ? 4 : 3;
    // Tightly packed rows: a 10 x 4 area takes 120 bytes with three channels and 160 with four.
    std::string rgb(static_cast<size_t>(width) * height * channels, '\0');
    auto* out = reinterpret_cast<uint8_t*>(rgb.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, out += channels) {
            // A D3DCOLOR holds alpha in its top byte, then red, green and blue. 0x80FF4020 becomes
            // the bytes FF 40 20, followed by 80 when alpha is kept.
            const D3DCOLOR color = image.pixels[static_cast<size_t>(area.top + y) * image.width + area.left + x];
            out[0] = static_cast<uint8_t>(color >> 16);
            out[1] = static_cast<uint8_t>(color >> 8);
            out[2] = static_cast<uint8_t>(color);
            if (channels == 4)
                out[3] = static_cast<uint8_t>(color >> 24);
        }
    }
    std::string file;
    int written = 0;
    // The channel count given to each writer must agree with the one chosen for the buffer above,
    // or the writer would step through it wrongly. A format without a case is refused here, before
    // any file is touched.
    switch (format) {
    case D3DXIFF_BMP: written = stbi_write_bmp_to_func(AppendBytes, &file, width, height, 3, rgb.data()); break;
    case D3DXIFF_JPG:
        written = stbi_write_jpg_to_func(AppendBytes, &file, width, height, 3, rgb.data(), kJpegQuality);
        break;
    case D3DXIFF_TGA: written = stbi_write_tga_to_func(AppendBytes, &file, width, height, 4, rgb.data()); break;
    case D3DXIFF_PNG:
        written = stbi_write_png_to_func(AppendBytes, &file, width, height, 4, rgb.data(), width * 4);
        break;
    default: return D3DERR_INVALIDCALL;
    }
    // A full or read-only folder leaves no file behind, not even an empty one.
    const std::string diskPath = platform::ResolveGamePath(path);
    // The writers return 0 on failure, and the short circuit then keeps a partly encoded picture
    // from reaching the disk.
    if (written == 0 || !platform::WriteFileAtomically(diskPath, file.data(), file.size())) {
        platform::PlatformLog("d3dx9: cannot write the picture %s", diskPath.c_str());
        return E_FAIL;
    }
    return D3D_OK;
}
