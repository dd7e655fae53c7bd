#include <gtest/gtest.h>

#include <string>

#include "tests/support/platform/GoldenImage.h"
#include "tools/particleview/ParticleGallery.h"

namespace {

// The gallery early (the shards close together, few afterimages) and late
// (shards spread and fading, the trail further on, the models turned).
TEST(ParticleGalleryTest, MatchesItsPicturesAtTwoTimes)
{
    for (const char* time : {"0.5", "1.5"}) {
        platform::RgbaImage picture;
        ASSERT_TRUE(DrawParticleGallery(std::stod(time), &picture));
        EXPECT_TRUE(MatchesGolden(picture, std::string("particleview_") + time));
    }
}

} // namespace
