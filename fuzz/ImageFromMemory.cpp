// Feeds bytes to the D3DX picture reader as a file held in memory; a picture
// it accepts is scaled, keyed and halved the way textures are made from it.
#include <cstdint>
#include <cstdlib>

#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/d3dx9/ImageDecode.h"
#include "platform/d3dx9/ImageResample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::d3dx9;
    D3DXIMAGE_INFO info{};
    const bool described = SUCCEEDED(D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info));
    ArgbImage image;
    if (!DecodeImage(data, size, &image, &info))
        return 0;
    if (!described || image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        std::abort();
    const RECT whole = {0, 0, static_cast<LONG>(image.width), static_cast<LONG>(image.height)};
    for (DWORD filter : {D3DX_FILTER_NONE, D3DX_FILTER_POINT, D3DX_FILTER_LINEAR}) {
        ArgbImage scaled = Resample(image, whole, 1 + image.width % 7, 1 + image.height % 5, filter);
        ApplyColorKey(&scaled, 0xFF000000);
        HalveImage(&scaled);
    }
    return 0;
}
