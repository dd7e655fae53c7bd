#include "platform/d3dx9/SurfacePixels.h"

#include "platform/d3d9/gl/Surface.h"
#include "platform/d3dx9/PixelFormats.h"

namespace platform::d3dx9 {
namespace {

d3d9::Surface* ConvertibleSurface(IDirect3DSurface9* surface)
{
    auto* found = dynamic_cast<d3d9::Surface*>(surface);
    if (found == nullptr || found->Info().depth || !IsConvertibleFormat(found->Info().format))
        return nullptr;
    if (!found->HasSystemCopy() && found->GlTexture() == 0)
        return nullptr;
    return found;
}

} // namespace

bool SurfaceSize(IDirect3DSurface9* surface, UINT* width, UINT* height)
{
    D3DSURFACE_DESC desc;
    if (surface == nullptr || FAILED(surface->GetDesc(&desc)))
        return false;
    *width = desc.Width;
    *height = desc.Height;
    return true;
}

HRESULT ReadSurfacePixels(IDirect3DSurface9* surface, ArgbImage* image)
{
    d3d9::Surface* source = ConvertibleSurface(surface);
    if (source == nullptr)
        return D3DERR_INVALIDCALL;
    const D3DFORMAT format = source->Info().format;
    std::vector<uint8_t> gpuCopy;
    const uint8_t* bytes = nullptr;
    UINT pitch = 0;
    if (source->HasSystemCopy()) {
        bytes = source->Bytes();
        pitch = source->Pitch();
    } else {
        pitch = d3d9::RowPitch(source->Info(), source->Width());
        gpuCopy.resize(static_cast<size_t>(pitch) * source->Height());
        source->ReadGpu(gpuCopy.data(), pitch);
        bytes = gpuCopy.data();
    }
    image->width = source->Width();
    image->height = source->Height();
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    for (UINT y = 0; y < image->height; ++y)
        ReadArgbRow(format, bytes + static_cast<size_t>(y) * pitch,
                    image->pixels.data() + static_cast<size_t>(y) * image->width, image->width);
    return D3D_OK;
}

HRESULT WriteSurfacePixels(IDirect3DSurface9* surface, const RECT& area, const ArgbImage& image)
{
    d3d9::Surface* target = ConvertibleSurface(surface);
    if (target == nullptr || !d3d9::RectInside(area, target->Width(), target->Height()) ||
        static_cast<UINT>(area.right - area.left) != image.width ||
        static_cast<UINT>(area.bottom - area.top) != image.height)
        return D3DERR_INVALIDCALL;
    const D3DFORMAT format = target->Info().format;
    const UINT pitch = image.width * PixelBytes(format);
    std::vector<uint8_t> rows(static_cast<size_t>(pitch) * image.height);
    for (UINT y = 0; y < image.height; ++y)
        WriteArgbRow(format, image.pixels.data() + static_cast<size_t>(y) * image.width,
                     rows.data() + static_cast<size_t>(y) * pitch, image.width);
    target->Write(rows.data(), pitch, area);
    return D3D_OK;
}

} // namespace platform::d3dx9
