/*
 * Moves pixels between Direct3D surfaces and ARGB images, or straight from one surface to another.
 * Each entry point that touches pixels first narrows the interface to this layer's own surface
 * class and refuses what it can't reach. Reads then take the rows from the system copy or from the
 * GPU, and writes go through the surface's Write. Conversion to and from ARGB happens row by row
 * between the two.
 */
#include "platform/d3dx9/SurfacePixels.h"

#include "platform/d3d9/gl/Surface.h"
#include "platform/d3dx9/PixelFormats.h"

namespace platform::d3dx9 {
namespace {

// A colour surface of this layer whose pixels can be read and written.
d3d9::Surface* ReachableSurface(IDirect3DSurface9* surface)
{
    // The cast gives null for a null pointer as well as for a surface of another class, so callers
    // needn't test for null first.
    auto* found = dynamic_cast<d3d9::Surface*>(surface);
    if (found == nullptr || found->Info().depth || (!found->HasSystemCopy() && found->GlTexture() == 0))
        return nullptr;
    return found;
}

d3d9::Surface* ConvertibleSurface(IDirect3DSurface9* surface)
{
    d3d9::Surface* found = ReachableSurface(surface);
    return found != nullptr && IsConvertibleFormat(found->Info().format) ? found : nullptr;
}

// The surface's rows in its own format: the system copy, else read from the
// GPU into scratch.
const uint8_t* SurfaceRows(d3d9::Surface& surface, std::vector<uint8_t>* scratch, UINT* pitch)
{
    // The result points either into the surface or into scratch, so scratch must outlive its use
    // and the surface must not change meanwhile.
    if (surface.HasSystemCopy()) {
        *pitch = surface.Pitch();
        return surface.Bytes();
    }
    *pitch = d3d9::RowPitch(surface.Info(), surface.Width());
    // Sized by the format's own pitch and row count, not by width times height, because
    // CopySurfaceBytes brings compressed formats here too.
    scratch->resize(static_cast<size_t>(*pitch) * d3d9::RowCount(surface.Info(), surface.Height()));
    surface.ReadGpu(scratch->data(), *pitch);
    return scratch->data();
}

} // namespace

HRESULT CopySurfaceBytes(IDirect3DSurface9* source, IDirect3DSurface9* destination)
{
    d3d9::Surface* from = ReachableSurface(source);
    d3d9::Surface* to = ReachableSurface(destination);
    if (from == nullptr || to == nullptr || from->Info().format != to->Info().format ||
        from->Width() != to->Width() || from->Height() != to->Height())
        return D3DERR_INVALIDCALL;
    // Copying a surface onto itself would change nothing, and Write would be reading from the
    // memory it fills.
    if (from == to)
        return D3D_OK;
    std::vector<uint8_t> gpuCopy;
    UINT pitch = 0;
    const uint8_t* bytes = SurfaceRows(*from, &gpuCopy, &pitch);
    to->Write(bytes, pitch, RECT{0, 0, static_cast<LONG>(to->Width()), static_cast<LONG>(to->Height())});
    return D3D_OK;
}

bool SurfaceSize(IDirect3DSurface9* surface, UINT* width, UINT* height)
{
    D3DSURFACE_DESC desc;
    // On failure the caller's width and height stay as they were.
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
    UINT pitch = 0;
    const uint8_t* bytes = SurfaceRows(*source, &gpuCopy, &pitch);
    image->width = source->Width();
    image->height = source->Height();
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    // Source rows are pitch bytes apart and may be padded, while the image's rows follow one
    // another without gaps.
    for (UINT y = 0; y < image->height; ++y)
        ReadArgbRow(format, bytes + static_cast<size_t>(y) * pitch,
                    image->pixels.data() + static_cast<size_t>(y) * image->width, image->width);
    return D3D_OK;
}

HRESULT WriteSurfacePixels(IDirect3DSurface9* surface, const RECT& area, const ArgbImage& image)
{
    d3d9::Surface* target = ConvertibleSurface(surface);
    // The image must match the area exactly, since nothing here scales or clips. RectInside comes
    // first, so the subtractions below work on a rectangle already known to lie within the
    // surface.
    if (target == nullptr || !d3d9::RectInside(area, target->Width(), target->Height()) ||
        static_cast<UINT>(area.right - area.left) != image.width ||
        static_cast<UINT>(area.bottom - area.top) != image.height)
        return D3DERR_INVALIDCALL;
    const D3DFORMAT format = target->Info().format;
    if (format == D3DFMT_A8R8G8B8) {
        // ARGB pixels are already this format's bytes.
        target->Write(reinterpret_cast<const uint8_t*>(image.pixels.data()), image.width * sizeof(D3DCOLOR), area);
        return D3D_OK;
    }
    // Rows are packed without padding: 10 pixels of a two-byte format make a pitch of 20.
    const UINT pitch = image.width * PixelBytes(format);
    std::vector<uint8_t> rows(static_cast<size_t>(pitch) * image.height);
    for (UINT y = 0; y < image.height; ++y)
        WriteArgbRow(format, image.pixels.data() + static_cast<size_t>(y) * image.width,
                     rows.data() + static_cast<size_t>(y) * pitch, image.width);
    target->Write(rows.data(), pitch, area);
    return D3D_OK;
}

} // namespace platform::d3dx9
