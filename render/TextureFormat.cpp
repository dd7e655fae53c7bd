/*
 * Maps a picture's own format to the one its texture should have, given the back buffer's format.
 * ChooseTextureFormat reads the picture's header, reads the whole file if that was not enough, and
 * passes the result to TextureFormatForDisplay. That function is a pure mapping and keeps no
 * state. The device's present parameters are looked at only once the picture has been recognised.
 */
#include "render/TextureFormat.h"

#include <initializer_list>

#include "engine/files/DataFile.h"
#include "engine/gfx/D3DApplication.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/Memory.h"

namespace {

bool OneOf(D3DFORMAT format, std::initializer_list<D3DFORMAT> formats)
{
    for (D3DFORMAT candidate : formats) {
        if (candidate == format)
            return true;
    }
    return false;
}

// The picture format of the first `maximum` bytes (0: the whole file).
D3DFORMAT ReadImageFormat(const char* path, DWORD maximum)
{
    DWORD size = 0;
    void* bytes = ReadDataFile(path, &size, maximum, nullptr);
    D3DXIMAGE_INFO info{};
    // A failed read skips the parse, and LocalFree ignores a null pointer, so one path serves
    // success and failure. The info is a copy, so the buffer can go before the format is returned.
    const bool known = bytes != nullptr && SUCCEEDED(D3DXGetImageInfoFromFileInMemory(bytes, size, &info));
    LocalFree(bytes);
    return known ? info.Format : D3DFMT_UNKNOWN;
}

} // namespace

D3DFORMAT TextureFormatForDisplay(D3DFORMAT backBuffer, D3DFORMAT image)
{
    const bool palette = OneOf(image, {D3DFMT_A8P8, D3DFMT_P8});
    if (OneOf(backBuffer, {D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8B8G8R8, D3DFMT_X8B8G8R8})) {
        // Deep formats come down to eight bits a channel: A16B16G16R16 becomes A8R8G8B8, while a
        // compressed DXT1 picture falls through unchanged.
        if (palette || OneOf(image, {D3DFMT_A2B10G10R10, D3DFMT_A2R10G10B10, D3DFMT_A16B16G16R16}))
            return D3DFMT_A8R8G8B8;
        return image;
    }
    if (OneOf(backBuffer, {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4})) {
        if (OneOf(image, {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_X8B8G8R8}))
            return D3DFMT_R5G6B5;
        // Sources with alpha keep four bits of it, unlike the opaque ones above.
        if (OneOf(image, {D3DFMT_A8R8G8B8, D3DFMT_A2B10G10R10, D3DFMT_A8B8G8R8, D3DFMT_A2R10G10B10,
                          D3DFMT_A16B16G16R16, D3DFMT_A8P8}))
            return D3DFMT_A4R4G4B4;
        if (image == D3DFMT_P8)
            return D3DFMT_A1R5G5B5;
        return image;
    }
    // For a back buffer in neither list, such as A2R10G10B10, only palettes are converted.
    return palette ? D3DFMT_A8R8G8B8 : image;
}

D3DFORMAT ChooseTextureFormat(const char* path)
{
    // The header is enough for most pictures; some need the whole file.
    D3DFORMAT image = ReadImageFormat(path, 2048);
    if (image == D3DFMT_UNKNOWN)
        image = ReadImageFormat(path, 0);
    if (image == D3DFMT_UNKNOWN)
        return D3DFMT_UNKNOWN;
    return TextureFormatForDisplay(g_D3DApplication->m_presentParameters.BackBufferFormat, image);
}
