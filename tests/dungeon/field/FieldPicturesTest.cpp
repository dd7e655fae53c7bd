// The sample's pictures of the floor scene's overlays, as the field loads
// and draws them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dungeon/field/BattleField.h"
#include "platform/os/PngFile.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSampleBattle = fs::path(TAMARO_SAMPLE_SOURCE) / "archives/bmp.pak/bmp/battle";

int AlphaAt(const platform::RgbaImage& image, int x, int y)
{
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

using FieldPicturesTest = D3DApplicationFixture;

// The shade of passages, the marked cells' frame and the marked unit's
// square: each one the field loads, shaped as it is drawn. The shade is
// stretched from its centre and clamped at its edges, so its whole border
// must be opaque and its middle clear.
TEST_F(FieldPicturesTest, TheSampleHasTheOverlaysTheFieldLoads)
{
    const struct {
        const char* name;
        int centreAlphaAtMost, centreAlphaAtLeast;
        int borderAlphaAtMost, borderAlphaAtLeast;
    } kPictures[] = {
        {"hole", 0, 0, 255, 255},
        {"waku01", 80, 1, 0, 0},
        {"waku02", 255, 255, 80, 0},
    };
    for (const auto& c : kPictures) {
        SCOPED_TRACE(c.name);
        platform::RgbaImage image;
        ASSERT_TRUE(platform::ReadPngFile((kSampleBattle / (std::string(c.name) + ".png")).string(), &image));
        ASSERT_EQ(image.width, image.height);
        const int centre = AlphaAt(image, image.width / 2, image.height / 2);
        EXPECT_LE(centre, c.centreAlphaAtMost);
        EXPECT_GE(centre, c.centreAlphaAtLeast);
        for (int i = 0; i < image.width; ++i) {
            for (int edge : {AlphaAt(image, i, 0), AlphaAt(image, i, image.height - 1), AlphaAt(image, 0, i),
                             AlphaAt(image, image.width - 1, i)}) {
                EXPECT_LE(edge, c.borderAlphaAtMost) << i;
                EXPECT_GE(edge, c.borderAlphaAtLeast) << i;
            }
        }
    }

    fs::create_directories(m_folders.Program("bmp/battle"));
    fs::copy(kSampleBattle, m_folders.Program("bmp/battle"), fs::copy_options::recursive);
    CBattleField field;
    EXPECT_NE(field.holeTexture, nullptr);
    EXPECT_NE(field.rangeTexture, nullptr);
    EXPECT_NE(field.rangeTextureNegative, nullptr);
}

} // namespace
