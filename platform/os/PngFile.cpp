#include "platform/os/PngFile.h"

#include <png.h>

// Writing keeps a private copy of the stb writer.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace platform {

bool WritePngFile(const std::string& utf8Path, const RgbaImage& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    return stbi_write_png(utf8Path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

bool ReadPngFile(const std::string& utf8Path, RgbaImage* image)
{
    // Larger than any picture written here: a damaged header must not
    // make the pixels unallocatable.
    constexpr png_uint_32 kMaxSide = 32768;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, utf8Path.c_str()))
        return false;
    if (png.width > kMaxSide || png.height > kMaxSide) {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image->pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
        image->pixels.clear();
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    return true;
}

} // namespace platform
