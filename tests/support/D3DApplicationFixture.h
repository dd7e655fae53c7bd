// The program's Direct3D wrapper with a headless 320 x 240 device, the log in
// a fresh folder, and helpers for tests of the graphics resources.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/gfx/D3DApplication.h"
#include "platform/os/PngFile.h"
#include "tests/support/DataFolders.h"

class D3DApplicationFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string ReadLog() const;
    bool LogHas(const std::string& text) const { return ReadLog().find(text) != std::string::npos; }
    IDirect3DDevice9* Device() const { return g_D3DApplication->m_device; }

    // Writes a PNG of width x height below the program folder, pixel (x, y)
    // coloured by pixel(x, y) as ARGB, and returns its path.
    template <class Pixel>
    std::string WritePicture(const std::string& name, int width, int height, Pixel pixel)
    {
        platform::RgbaImage image;
        image.width = width;
        image.height = height;
        image.pixels.resize(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const D3DCOLOR color = pixel(x, y);
                uint8_t* out = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
                out[0] = static_cast<uint8_t>(color >> 16);
                out[1] = static_cast<uint8_t>(color >> 8);
                out[2] = static_cast<uint8_t>(color);
                out[3] = static_cast<uint8_t>(color >> 24);
            }
        }
        const std::string path = m_folders.Program(name);
        EXPECT_TRUE(platform::WritePngFile(path, image));
        return path;
    }

    // The back buffer as drawn, and one of its pixels as ARGB.
    platform::RgbaImage CaptureBackBuffer();
    static D3DCOLOR PixelAt(const platform::RgbaImage& image, int x, int y);

    // Loses the device and resets it with the stored parameters.
    HRESULT LoseAndReset();

    DataFolders m_folders;
    D3DPRESENT_PARAMETERS m_parameters{};
};
