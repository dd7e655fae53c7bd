#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/os/PngFile.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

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
    const std::string screenshot = home.File("last.png");
    const std::string command = "XDG_CONFIG_HOME='" + home.File("config") + "' XDG_DATA_HOME='" + home.File("data") +
                                "' '" TAMARO_PROGRAM "' --headless --frames 445 --input '" +
                                std::string(TAMARO_FIXTURES_DIR) + "/replay/story-pictures.txt' --screenshot '" +
                                screenshot + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    platform::RgbaImage last;
    ASSERT_TRUE(platform::ReadPngFile(screenshot, &last));
    EXPECT_TRUE(MatchesGolden(last, "story_pictures_replay"));

    const std::string text = home.Read("config/SorawataWorks/Tamaro/registry.txt");
    EXPECT_NE(text.find("\"KAEDE\"=dword:00000032"), std::string::npos) << text;
    EXPECT_NE(text.find("\"TETSUYA\"=dword:00010064"), std::string::npos) << text;
    EXPECT_NE(text.find("\"S_KAEDE\"=\"Ka0002\""), std::string::npos) << "the samples are written at exit";
    EXPECT_NE(text.find("\"S_TETSUYA\"=\"Ts0001\""), std::string::npos) << "heard, though switched off";
}

} // namespace
