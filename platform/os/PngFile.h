// Reading and writing RGBA pictures as PNG files (tests' reference images,
// headless screenshots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    // Four bytes per pixel, red first, top row first.
    std::vector<uint8_t> pixels;
};

bool WritePngFile(const std::string& utf8Path, const RgbaImage& image);
// False when the file is missing or not a PNG.
bool ReadPngFile(const std::string& utf8Path, RgbaImage* image);

} // namespace platform
