// PNG pictures through libpng. Its error callback must not return; ours
// jumps back to the reader, which then refuses the picture. Pixel values are
// taken as stored (16-bit ones by their high byte): gamma chunks are not
// applied, as a picture drawn with a texture's raw values expects.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "platform/d3dx9/PictureCodecs.h"

namespace platform::d3dx9 {
namespace {

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
    char message[128];
};

void ReadSource(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset)
        png_error(png, "read beyond end of data");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

[[noreturn]] void Escape(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings concern chunks that do not change the pixels.
void IgnoreWarning(png_structp, png_const_charp) {}

void ReadRows(png_structp png, png_infop info, ArgbImage* image)
{
    // Every colour type becomes 8-bit BGRA, whose bytes are D3DCOLOR values
    // on a little-endian machine.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected row layout");
    image->pixels.resize(static_cast<size_t>(width) * height);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(image->pixels.data() + static_cast<size_t>(y) * width),
                         nullptr);
    }
    png_read_end(png, nullptr);
    image->width = width;
    image->height = height;
}

// Reads the header, and the pixels too when image is given. Only plain
// structs live in this frame, so the jump back skips no destructor.
bool ReadPng(const uint8_t* data, size_t size, PictureHeader* header, ArgbImage* image)
{
    PngSource source{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, Escape, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return RefusePicture("out of memory");
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (image != nullptr)
            image->pixels.clear();
        return RefusePicture(source.message);
    }
    png_set_read_fn(png, &source, ReadSource);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const bool accepted = CheckPictureSize(width, height);
    if (accepted) {
        const int type = png_get_color_type(png, info);
        const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        *header = {width, height, ((type & PNG_COLOR_MASK_COLOR) != 0 ? 3 : 1) + (alpha ? 1 : 0)};
        if (image != nullptr)
            ReadRows(png, info, image);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return accepted;
}

} // namespace

bool ReadPngHeader(const uint8_t* data, size_t size, PictureHeader* header)
{
    return ReadPng(data, size, header, nullptr);
}

bool DecodePng(const uint8_t* data, size_t size, ArgbImage* image)
{
    PictureHeader header;
    return ReadPng(data, size, &header, image);
}

} // namespace platform::d3dx9
