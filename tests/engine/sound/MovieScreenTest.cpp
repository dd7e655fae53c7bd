/*
 * Draws one small picture through DrawMoviePicture on a headless device, then reads the back
 * buffer to check the picture, the black bars and the restored render state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/sound/DSMovie9.h"
#include "engine/sound/MovieScreen.h"
#include "tests/support/platform/HeadlessDevice.h"

namespace {

class MovieScreenTest : public HeadlessDevice {
protected:
    void TearDown() override
    {
        // The movie screen is released before the base class tears down the device it was drawn
        // with.
        ReleaseMovieScreen();
        HeadlessDevice::TearDown();
    }
};

TEST_F(MovieScreenTest, APictureIsLetterboxedOnBlackAndTheStatesComeBack)
{
    // A 4 x 2 picture of one colour (BGRA bytes), fitted into the 64 x 64 back buffer.
    const BYTE bgra[4] = {0x20, 0x40, 0xC0, 0xFF};
    std::vector<BYTE> pixels;
    for (int i = 0; i < 8; ++i)
        pixels.insert(pixels.end(), bgra, bgra + 4);
    // 4 x 2 scaled to 64 wide is 32 high, leaving bars of 16 above and below.
    const RECT destination = FitMovieRect(4, 2, RECT{0, 0, kWidth, kHeight});
    ASSERT_EQ(destination.top, 16);
    ASSERT_EQ(destination.bottom, 48);

    // Depth testing is switched on so its return can be checked, and the white clear proves that
    // the bars are really painted black.
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    // The row pitch is 16: four pixels of 4 bytes.
    ASSERT_EQ(DrawMoviePicture(m_device, pixels.data(), 16, 4, 2, destination), D3D_OK);

    const platform::RgbaImage image = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(image, 32, 8), 0xFF000000u) << "the bar above";
    EXPECT_EQ(PixelAt(image, 32, 56), 0xFF000000u) << "the bar below";
    EXPECT_EQ(PixelAt(image, 32, 32), 0xFFC04020u) << "the picture";
    EXPECT_EQ(PixelAt(image, 1, 17), 0xFFC04020u) << "reaching the edges";

    DWORD depth = 0;
    m_device->GetRenderState(D3DRS_ZENABLE, &depth);
    EXPECT_EQ(depth, static_cast<DWORD>(TRUE));
}

} // namespace
