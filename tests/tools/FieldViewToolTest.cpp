#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/os/PngFile.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe.
constexpr int kFieldTolerance = 4;

int FieldView(const std::string& arguments)
{
    const std::string command = "'" TAMARO_FIELDVIEW "' " + arguments + " > /dev/null 2>&1";
    return WEXITSTATUS(std::system(command.c_str()));
}

TEST(FieldViewToolTest, DrawsTheSampleCourtyardFromTheProgramFolder)
{
    TempFolder out;
    const std::string picture = out.File("courtyard.png");
    ASSERT_EQ(FieldView("courtyard --data '" TAMARO_SAMPLE_DIR "' --size 400x300 --time 0.5 --out '" + picture + "'"),
              0);
    platform::RgbaImage image;
    ASSERT_TRUE(platform::ReadPngFile(picture, &image));
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 300);
    EXPECT_TRUE(MatchesGolden(image, "fieldview_courtyard", kFieldTolerance));
}

TEST(FieldViewToolTest, RefusesBadArgumentsAndMissingMaps)
{
    TempFolder out;
    const std::string picture = "--out '" + out.File("x.png") + "'";
    const struct {
        std::string arguments;
        int status;
    } kCases[] = {
        {picture, 2},                                      // no map
        {"courtyard", 2},                                  // no picture
        {"courtyard --size 400 " + picture, 2},            // not WxH
        {"courtyard --size 8x8 " + picture, 2},            // too small
        {"courtyard --time -1 " + picture, 2},             // time runs forward
        {"courtyard --frames 3 " + picture, 2},            // no such option
        {"nowhere --data '" TAMARO_SAMPLE_DIR "' " + picture, 1}, // no such map
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FieldView(c.arguments), c.status) << c.arguments;
}

} // namespace
