#include <gtest/gtest.h>

#include "script/story/StoryScene.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

using StorySceneTest = D3DApplicationFixture;

// The story screen is drawn whole each frame: what an earlier frame left in
// the back buffer (a moving model, the cursor) must not smear into this one.
TEST_F(StorySceneTest, DrawStartsFromOpaqueBlack)
{
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    AdvDraw();
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    const platform::RgbaImage picture = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(picture, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelAt(picture, picture.width - 1, picture.height - 1), 0xFF000000u);
}

} // namespace
