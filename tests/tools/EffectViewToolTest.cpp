#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/os/PngFile.h"
#include "tests/support/ProgramFailures.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// Blending of many overlapping particles rounds differently between GL drivers.
constexpr int kStripTolerance = 4;

int EffectView(const std::string& arguments, std::initializer_list<const char*> expected = {})
{
    return RunCheckedTool("'" TAMARO_EFFECTVIEW "' " + arguments, expected);
}

// The plain hit's red spark, a number, "miss", the white flash, the rotating
// hit, the stacked and streak skills, the floating hit, an ailment and a cure
// mark and the heavy hits (the largest red explosion, the crushing blow, the
// red critical hit, the rising hit, the storm, the impact and the down hit),
// the ball lightning, two trap markers, the snow and fireflies after their
// pre-warm, the blue and orange thunder storms, the absorb, the shot ball,
// the wave impact, the thrust, the spear impact, the skill pulse and the
// god-power beam, the large blue and the purple heals, the large fire, the
// red fire trail, the boss flare breathed from the sample's fire boss and
// the large ice crystals, each at the five default times with the sample's
// pictures.
TEST(EffectViewToolTest, DrawsEachKindAtTheDefaultTimes)
{
    const struct {
        const char* arguments;
        const char* golden;
    } kCases[] = {
        {"13000", "effectview_13000"},
        {"12002 --value 123", "effectview_12002"},
        {"12000", "effectview_12000"},
        {"7090", "effectview_7090"},
        {"16", "effectview_16"},
        {"23", "effectview_23"},
        {"11", "effectview_11"},
        {"860", "effectview_860"},
        {"6040", "effectview_6040"},
        {"6030", "effectview_6030"},
        {"6014", "effectview_6014"},
        {"821", "effectview_821"},
        {"13007", "effectview_13007"},
        {"14", "effectview_14"},
        {"24", "effectview_24"},
        {"22", "effectview_22"},
        {"13", "effectview_13"},
        {"331", "effectview_331"},
        {"--trap 10000", "effectview_trap10000"},
        {"--trap 10004", "effectview_trap10004"},
        {"--scene 0", "effectview_scene0"},
        {"--scene 1 --speed 2 --density 6", "effectview_scene1"},
        {"7062", "effectview_7062"},
        {"872", "effectview_872"},
        {"850", "effectview_850"},
        {"200", "effectview_200"},
        {"21", "effectview_21"},
        {"831", "effectview_831"},
        {"1001", "effectview_1001"},
        {"13002", "effectview_13002"},
        {"34", "effectview_34"},
        {"7002", "effectview_7002"},
        {"8020", "effectview_8020"},
        {"7052", "effectview_7052"},
        {"13004", "effectview_13004"},
        {"871 --model fire_boss", "effectview_871"},
        {"13009", "effectview_13009"},
    };
    TempFolder out;
    for (const auto& c : kCases) {
        const std::string picture = out.File(std::string(c.golden) + ".png");
        ASSERT_EQ(EffectView(std::string(c.arguments) + " --data '" TAMARO_SAMPLE_DIR "' --out '" + picture + "'"), 0)
            << c.arguments;
        platform::RgbaImage image;
        ASSERT_TRUE(platform::ReadPngFile(picture, &image));
        EXPECT_EQ(image.width, 1000);
        EXPECT_EQ(image.height, 150);
        EXPECT_TRUE(MatchesGolden(image, c.golden, kStripTolerance)) << c.arguments;
    }
}

TEST(EffectViewToolTest, RefusesBadArguments)
{
    for (const char* arguments : {"", "13000", "x --out a.png", "13000 --times 0.5,0.1 --out a.png",
                                  "13000 --times 0.5,,1 --out a.png", "13000 --value nan --out a.png",
                                  "--trap x --out a.png", "13000 --trap 10000 --out a.png", "--scene 0 --speed nan --out a.png",
                                  "--scene --out a.png", "871 --out a.png --model"})
        EXPECT_EQ(EffectView(arguments), 2) << arguments;
}

// The game's loaders say which file they missed.
TEST(EffectViewToolTest, FailsOnAModelItCannotLoad)
{
    TempFolder out;
    EXPECT_EQ(EffectView("871 --model no_such_model --data '" TAMARO_SAMPLE_DIR "' --out '" + out.File("a.png") + "'",
                         {"File not found\\. : .*\\\\mesh\\\\no_such_model\\.x", "D3DObject::Load(Object)?: E_FAIL",
                          "effectview: cannot load the model no_such_model"}),
              1);
}

} // namespace
