/*
 * Clears the back buffer, draws one unlit red quad and reads pixels on both sides of its edge.
 */
#include <gtest/gtest.h>

#include "tests/support/GoldenImage.h"
#include "tests/support/HeadlessDevice.h"

namespace {

class Pixels : public HeadlessDevice {};

TEST_F(Pixels, Smoke)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Direct3D 9 puts pixel centres at whole coordinates, so -0.5 to 3.5 covers exactly pixels 0
    // to 3.
    DrawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFF0000);
    auto image = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 4, 4), 0xFF102030u);
    EXPECT_EQ(PixelAt(image, 4, 0), 0xFF102030u);
}

} // namespace
