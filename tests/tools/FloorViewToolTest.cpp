#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/os/PngFile.h"
#include "tests/support/ProgramFailures.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe.
constexpr int kFieldTolerance = 4;

int FloorView(const std::string& arguments, std::initializer_list<const char*> expected = {})
{
    return RunCheckedTool("'" TAMARO_FLOORVIEW "' " + arguments, expected);
}

// The first floor of stage 1 with the sample's scenery, the player it
// follows and the minimap, in the corner and large; seed 6 has a revealed
// trap two cells east of the player, its marker glowing; seed 3 puts the
// player in a room's bottom row, where the wall piece south of it has faded
// to show it while the rest of that wall stands.
TEST(FloorViewToolTest, DrawsAGeneratedFloorWithItsSceneryAndMinimap)
{
    const struct {
        const char* options;
        const char* golden;
    } kCases[] = {
        {"--seed 7", "floorview_seed7"},
        {"--seed 7 --large-minimap", "floorview_seed7_large"},
        {"--seed 6", "floorview_seed6_trap"},
        {"--seed 3", "floorview_seed3_wall_fade"},
    };
    for (const auto& c : kCases) {
        TempFolder out;
        const std::string picture = out.File("floor.png");
        ASSERT_EQ(FloorView(std::string(c.options) + " --stage 1 --floor 1 --data '" TAMARO_SAMPLE_DIR "' --out '" +
                            picture + "'"),
                  0);
        platform::RgbaImage image;
        ASSERT_TRUE(platform::ReadPngFile(picture, &image));
        EXPECT_TRUE(MatchesGolden(image, c.golden, kFieldTolerance));
    }
}

TEST(FloorViewToolTest, RefusesMissingOrBadOptionsAndUnknownStages)
{
    TempFolder out;
    const std::string picture = "--out '" + out.File("floor.png") + "'";
    const std::string data = " --data '" TAMARO_SAMPLE_DIR "' ";
    EXPECT_EQ(FloorView("--seed 7 --stage 1 " + picture), 2);
    EXPECT_EQ(FloorView("--seed -1 --stage 1 --floor 1 " + picture), 2);
    EXPECT_EQ(FloorView("--seed 7 --stage 1 --floor 0 " + picture), 2);
    EXPECT_EQ(FloorView("--seed 7 --stage 99 --floor 1" + data + picture), 1);
}

} // namespace
