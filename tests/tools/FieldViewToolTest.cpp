#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "platform/os/PngFile.h"
#include "tests/support/ProgramFailures.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// Textured, lit and fogged 3D drawn by llvmpipe.
constexpr int kFieldTolerance = 4;

int FieldView(const std::string& arguments, std::initializer_list<const char*> expected = {})
{
    return RunCheckedTool("'" TAMARO_FIELDVIEW "' " + arguments, expected);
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

// The courtyard again from a data folder of its own whose environment file
// has one line changed: each background form, and the shadow map left out.
TEST(FieldViewToolTest, DrawsEachBackgroundAndTheCourtyardWithoutShadows)
{
    const struct {
        const char* golden;
        std::string from, to;
    } kCases[] = {
        {"fieldview_flat", "@bg_form pipe", "@bg_form flat"},
        {"fieldview_sphere", "@bg_form pipe", "@bg_form sphere"},
        {"fieldview_landscape", "@bg_form pipe", "@bg_form landscape"},
        {"fieldview_unshadowed", "@shadowmap 0.4 0.005", ""},
    };
    const std::filesystem::path maps = std::filesystem::path(TAMARO_SAMPLE_DIR) / "mesh" / "map";
    std::ifstream file(maps / "courtyard_env.txt", std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    const std::string environment = read.str();
    for (const auto& c : kCases) {
        TempFolder data;
        const std::filesystem::path copy = std::filesystem::path(data.File("mesh")) / "map";
        std::filesystem::create_directories(copy);
        std::filesystem::copy(maps, copy, std::filesystem::copy_options::recursive);
        std::string changed = environment;
        const size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, c.from.size(), c.to);
        std::ofstream(copy / "courtyard_env.txt", std::ios::binary) << changed;

        const std::string picture = data.File("frame.png");
        ASSERT_EQ(FieldView("courtyard --data '" + data.File(".") + "' --size 400x300 --time 0.5 --out '" + picture + "'"),
                  0)
            << c.golden;
        platform::RgbaImage image;
        ASSERT_TRUE(platform::ReadPngFile(picture, &image));
        EXPECT_TRUE(MatchesGolden(image, c.golden, kFieldTolerance)) << c.golden;
    }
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
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FieldView(c.arguments), c.status) << c.arguments;
    // The game's loaders say which file they missed.
    EXPECT_EQ(FieldView("nowhere --data '" TAMARO_SAMPLE_DIR "' " + picture,
                        {"File not found\\. : .*\\\\map\\\\nowhere\\.x", "D3DObject::Load(Object)?: E_FAIL",
                         "fieldview: cannot load the map nowhere"}),
              1);
}

} // namespace
