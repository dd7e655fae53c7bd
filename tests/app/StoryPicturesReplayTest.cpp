#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The whole program, headless, pages through the sample prologue to its
// pictures and voices, with a registry that sets Mina's voice (KAEDE) to 50
// and switches Tetsu's (TETSUYA) off.
TEST(StoryPicturesReplayTest, PlaysPicturesAndVoicesWithTheSpeakerSettings)
{
    TempFolder home;
    const std::string registry = home.File("config/SorawataWorks/Tamaro/registry.txt");
    std::filesystem::create_directories(std::filesystem::path(registry).parent_path());
    home.Write("config/SorawataWorks/Tamaro/registry.txt",
               "[HKEY_CURRENT_USER\\Software\\SorawataWorks\\Tamaro\\voice]\n"
               "\"KAEDE\"=dword:00000032\n"
               "\"TETSUYA\"=dword:00010064\n");
    platform::RgbaImage last;
    ASSERT_TRUE(RunToLastFrame(home, 445, "--input '" + ReplayInput("story-pictures.txt") + "'", &last));
    EXPECT_TRUE(MatchesGolden(last, "story_pictures_replay"));

    const std::string text = home.Read("config/SorawataWorks/Tamaro/registry.txt");
    EXPECT_NE(text.find("\"KAEDE\"=dword:00000032"), std::string::npos) << text;
    EXPECT_NE(text.find("\"TETSUYA\"=dword:00010064"), std::string::npos) << text;
    EXPECT_NE(text.find("\"S_KAEDE\"=\"Ka0002\""), std::string::npos) << "the samples are written at exit";
    EXPECT_NE(text.find("\"S_TETSUYA\"=\"Ts0001\""), std::string::npos) << "heard, though switched off";
}

} // namespace
