// PNG pictures through libpng's simplified reader, which reports damage as
// a message instead of aborting.
#include <png.h>

#include "platform/d3dx9/PictureCodecs.h"

namespace platform::d3dx9 {
namespace {

// Starts reading; on success the caller must png_image_free the image.
bool BeginPng(const uint8_t* data, size_t size, png_image* png)
{
    *png = {};
    png->version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(png, data, size))
        return RefusePicture(png->message);
    if (!CheckPictureSize(png->width, png->height)) {
        png_image_free(png);
        return false;
    }
    return true;
}

} // namespace

bool ReadPngHeader(const uint8_t* data, size_t size, PictureHeader* header)
{
    png_image png;
    if (!BeginPng(data, size, &png))
        return false;
    const bool colour = (png.format & PNG_FORMAT_FLAG_COLOR) != 0;
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    *header = {png.width, png.height, (colour ? 3 : 1) + (alpha ? 1 : 0)};
    png_image_free(&png);
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, ArgbImage* image)
{
    png_image png;
    if (!BeginPng(data, size, &png))
        return false;
    // BGRA bytes are D3DCOLOR values on a little-endian machine.
    png.format = PNG_FORMAT_BGRA;
    image->pixels.resize(static_cast<size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        image->pixels.clear();
        return RefusePicture(png.message);
    }
    image->width = png.width;
    image->height = png.height;
    return true;
}

} // namespace platform::d3dx9
