#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/PngFile.h"
#include "script/ReadPageList.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// The whole program, headless, plays the sample's story scene from scripted
// input in a home of its own.
class StoryReplayTest : public testing::Test {
protected:
    // The run's last frame; false when the program failed.
    bool Play(const TempFolder& home, const std::string& screenshot)
    {
        const std::string command = "XDG_CONFIG_HOME='" + home.File("config") + "' XDG_DATA_HOME='" +
                                    home.File("data") + "' '" TAMARO_PROGRAM "' --headless --frames 240 --input '" +
                                    std::string(TAMARO_FIXTURES_DIR) + "/replay/story-scene.txt' --screenshot '" +
                                    screenshot + "' > /dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
};

TEST_F(StoryReplayTest, PagesThroughTheSceneToTheSamePictureEachTime)
{
    TempFolder first;
    TempFolder second;
    ASSERT_TRUE(Play(first, first.File("last.png")));
    ASSERT_TRUE(Play(second, second.File("last.png")));

    platform::RgbaImage one;
    platform::RgbaImage two;
    ASSERT_TRUE(platform::ReadPngFile(first.File("last.png"), &one));
    ASSERT_TRUE(platform::ReadPngFile(second.File("last.png"), &two));
    EXPECT_EQ(one.pixels, two.pixels) << "two runs of the same input";
    EXPECT_TRUE(MatchesGolden(one, "story_replay"));

    // The pages read so far are marked in save 900.
    ReadPageList pages;
    const std::string saved = first.Read("data/SorawataWorks/Tamaro/save/save900.dat");
    ASSERT_TRUE(pages.Parse(reinterpret_cast<const BYTE*>(saved.data()), saved.size()));
    ASSERT_EQ(pages.records.size(), 1u);
    EXPECT_EQ(pages.records[0].script, "prologue");
    ASSERT_FALSE(pages.records[0].pages.empty());
    EXPECT_EQ(pages.records[0].pages[0] & 0x1E, 0x1E) << "pages 1 to 4";
}

} // namespace
