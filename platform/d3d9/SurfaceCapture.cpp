/*
 * Turns a Direct3D surface into tightly packed RGBA rows, eight bits a channel, and can write the
 * back buffer that way to a PNG file. A surface in the default pool is first read back into a
 * temporary one in system memory; others are locked where they are. Rows are then converted one by
 * one from the surface's format. The temporary surface and the lock are given up on the failure
 * paths as well.
 */
#include "platform/d3d9/SurfaceCapture.h"

#include <cstring>

namespace platform::d3d9 {
namespace {

// Expands a channel of the given bit width to eight bits.
uint8_t Expand(uint32_t value, int bits)
{
    // Adding half of max rounds to the nearest value, and both ends are exact. With 5 bits max is
    // 31: 0 gives 0, 16 gives (4080 + 15) / 31 = 132 and 31 gives 255.
    const uint32_t max = (1u << bits) - 1;
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

// The format is looked at for each pixel, so an unsupported one fails at the first pixel, before
// anything is written.
bool ConvertRow(D3DFORMAT format, const uint8_t* in, uint8_t* out, UINT width)
{
    for (UINT x = 0; x < width; ++x, out += 4) {
        uint16_t word;
        switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            // The source bytes are blue, green, red, alpha in memory, so red and blue trade
            // places.
            out[0] = in[x * 4 + 2];
            out[1] = in[x * 4 + 1];
            out[2] = in[x * 4];
            out[3] = format == D3DFMT_A8R8G8B8 ? in[x * 4 + 3] : 255;
            break;
        case D3DFMT_R5G6B5:
            // Copying the two bytes avoids reading a uint16_t through a pointer that may not be
            // aligned for it.
            std::memcpy(&word, in + x * 2, 2);
            out[0] = Expand(word >> 11, 5);
            out[1] = Expand((word >> 5) & 63, 6);
            out[2] = Expand(word & 31, 5);
            out[3] = 255;
            break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            std::memcpy(&word, in + x * 2, 2);
            out[0] = Expand((word >> 10) & 31, 5);
            out[1] = Expand((word >> 5) & 31, 5);
            out[2] = Expand(word & 31, 5);
            // The single alpha bit becomes 0 or 255; in X1R5G5B5 that bit has no meaning, so the
            // pixel is opaque.
            out[3] = format == D3DFMT_A1R5G5B5 && (word & 0x8000) == 0 ? 0 : 255;
            break;
        case D3DFMT_A4R4G4B4:
            std::memcpy(&word, in + x * 2, 2);
            out[0] = Expand((word >> 8) & 15, 4);
            out[1] = Expand((word >> 4) & 15, 4);
            out[2] = Expand(word & 15, 4);
            out[3] = Expand(word >> 12, 4);
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

HRESULT CaptureSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface, RgbaImage* image)
{
    if (device == nullptr || surface == nullptr || image == nullptr)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    HRESULT result = surface->GetDesc(&desc);
    if (FAILED(result))
        return result;
    // While copy equals surface there is nothing extra to release; the end of the function relies
    // on this comparison.
    IDirect3DSurface9* copy = surface;
    if (desc.Pool == D3DPOOL_DEFAULT) {
        result = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                     nullptr);
        if (FAILED(result))
            return result;
        result = device->GetRenderTargetData(surface, copy);
    }
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(result))
        result = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (SUCCEEDED(result)) {
        image->width = static_cast<int>(desc.Width);
        image->height = static_cast<int>(desc.Height);
        // The size is worked out in size_t so that the product does not wrap at 32 bits where
        // size_t is wider.
        image->pixels.resize(static_cast<size_t>(desc.Width) * desc.Height * 4);
        for (UINT y = 0; y < desc.Height && SUCCEEDED(result); ++y) {
            // Source rows advance by the pitch, which may include padding, while the image's rows
            // follow each other directly.
            if (!ConvertRow(desc.Format, static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                            image->pixels.data() + static_cast<size_t>(y) * desc.Width * 4, desc.Width))
                result = D3DERR_WRONGTEXTUREFORMAT;
        }
        copy->UnlockRect();
    }
    if (copy != surface)
        copy->Release();
    return result;
}

bool WriteBackBufferPng(IDirect3DDevice9* device, const std::string& path)
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return false;
    RgbaImage image;
    const HRESULT result = CaptureSurface(device, backBuffer, &image);
    // GetBackBuffer added a reference, which has to be returned whether or not the capture worked.
    backBuffer->Release();
    return SUCCEEDED(result) && WritePngFile(path, image);
}

} // namespace platform::d3d9
