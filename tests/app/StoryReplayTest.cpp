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
    bool Play(const TempFolder& home, const std::string& screenshot, const std::string& input = "story-scene.txt",
              int frames = 240)
    {
        const std::string command = "XDG_CONFIG_HOME='" + home.File("config") + "' XDG_DATA_HOME='" +
                                    home.File("data") + "' '" TAMARO_PROGRAM "' --headless --frames " + std::to_string(frames) +
                                    " --input '" + std::string(TAMARO_FIXTURES_DIR) + "/replay/" + input +
                                    "' --screenshot '" +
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

TEST_F(StoryReplayTest, TheWheelOpensTheBacklogOverTheScene)
{
    TempFolder home;
    ASSERT_TRUE(Play(home, home.File("last.png"), "story-backlog.txt", 230));
    platform::RgbaImage last;
    ASSERT_TRUE(platform::ReadPngFile(home.File("last.png"), &last));
    EXPECT_TRUE(MatchesGolden(last, "story_backlog_replay"));
}

} // namespace
