#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/PngFile.h"
#include "script/ReadPageList.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// The whole program, headless, plays the sample's story scene from scripted
// input in a home of its own.
class StoryReplayTest : public testing::Test {
protected:
    static std::string SceneInput() { return std::string(TAMARO_FIXTURES_DIR) + "/replay/story-scene.txt"; }

    // The run's last frame; false when the program failed.
    bool Play(const TempFolder& home, const std::string& screenshot, int frames = 265,
              const std::string& input = SceneInput())
    {
        const std::string command = "XDG_CONFIG_HOME='" + home.File("config") + "' XDG_DATA_HOME='" +
                                    home.File("data") + "' '" TAMARO_PROGRAM "' --headless --frames " +
                                    std::to_string(frames) + " --input '" + input + "' --screenshot '" +
                                    screenshot + "' > /dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // The scene's input up to the line of the given frame, for a test that
    // goes on its own way from there.
    static std::string SceneInputBefore(const std::string& frame)
    {
        std::ifstream scene(SceneInput());
        std::string input;
        for (std::string line; std::getline(scene, line) && line.rfind(frame + " ", 0) != 0;)
            input += line + "\n";
        return input;
    }

    // Plays the input for `frames` frames; whether the last one matches the
    // golden picture.
    testing::AssertionResult EndsLike(const TempFolder& home, int frames, const char* golden,
                                      const std::string& input = SceneInput())
    {
        if (!Play(home, home.File("last.png"), frames, input))
            return testing::AssertionFailure() << "the program failed";
        platform::RgbaImage last;
        if (!platform::ReadPngFile(home.File("last.png"), &last))
            return testing::AssertionFailure() << "no last frame";
        return MatchesGolden(last, golden);
    }

    // The save in `file` holds the prologue's save point before the choice
    // of roads.
    static void ExpectSavePointBeforeTheChoice(const TempFolder& home, const char* file)
    {
        SCOPED_TRACE(file);
        SaveData saved;
        ASSERT_TRUE(ReadSaveFile(home.File(std::string("data/SorawataWorks/Tamaro/save/") + file).c_str(), &saved));
        EXPECT_STREQ(saved.header.title, "プロローグ 森の分かれ道");
        EXPECT_STREQ(saved.header.script, "prologue");
        EXPECT_STREQ(saved.header.label, "choice");
    }

    // The pages of the prologue marked read in save 900, page n as bit n.
    static uint32_t ReadPages(const TempFolder& home)
    {
        ReadPageList pages;
        const std::string saved = home.Read("data/SorawataWorks/Tamaro/save/save900.dat");
        if (!pages.Parse(reinterpret_cast<const BYTE*>(saved.data()), saved.size()) || pages.records.size() != 1 ||
            pages.records[0].script != "prologue")
            return 0;
        uint32_t bits = 0;
        for (size_t i = 0; i < pages.records[0].pages.size() && i < 4; ++i)
            bits |= uint32_t{pages.records[0].pages[i]} << (8 * i);
        return bits;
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
    EXPECT_EQ(ReadPages(first) & 0x1E, 0x1E) << "pages 1 to 4";
}

// At the fork the left road is chosen by keys: the scene goes on with the
// left road's page, and the save point before the choice is in save 100.
TEST_F(StoryReplayTest, ChoosesTheLeftRoadByKeys)
{
    TempFolder home;
    EXPECT_TRUE(EndsLike(home, 675, "story_choice"));

    const uint32_t pages = ReadPages(home);
    EXPECT_EQ(pages & (1u << 12), 1u << 12) << "the fork's page was read";
    EXPECT_EQ(pages & (1u << 13 | 1u << 15), 0u) << "neither the right road's page nor the way home";
    EXPECT_EQ(pages & (1u << 14), 0u) << "the left road's page waits to be read";

    ExpectSavePointBeforeTheChoice(home, "save100.dat");
}

// At the left road's end the thoughts float up as links: Right points at
// the one on the right and Enter takes it, so the hill's page follows.
TEST_F(StoryReplayTest, TakesTheRightHandThoughtAsALinkByKeys)
{
    TempFolder home;
    EXPECT_TRUE(EndsLike(home, 785, "story_link"));
    EXPECT_EQ(ReadPages(home) & (1u << 14), 1u << 14) << "the left road's page was read";
}

// Backspace on the fork's page takes its cancel label: the way home is read
// and no road is chosen.
TEST_F(StoryReplayTest, BackspaceAtTheForkTurnsBackHome)
{
    TempFolder home;
    std::string input = SceneInputBefore("610");
    input += "665 key down BACK\n666 key up BACK\n695 key down RETURN\n696 key up RETURN\n";
    home.Write("cancel.txt", input);
    ASSERT_TRUE(Play(home, home.File("last.png"), 710, home.File("cancel.txt")));

    const uint32_t pages = ReadPages(home);
    EXPECT_EQ(pages & (1u << 12 | 1u << 15), 1u << 12 | 1u << 15) << "the fork's page and the way home";
    EXPECT_EQ(pages & (1u << 13 | 1u << 14), 0u) << "no road";
}

// On the left road's page Escape opens the system menu: "セーブ" to slot 0
// keeps the save point before the choice; "ロード" of that slot brings the
// scene back to the choice of roads.
TEST_F(StoryReplayTest, SavesFromTheSystemMenuAndLoadsBackToTheChoice)
{
    TempFolder home;
    std::string input = SceneInputBefore("685");
    input += "685 key down ESCAPE\n686 key up ESCAPE\n689 key down RETURN\n690 key up RETURN\n"
             "693 key down RETURN\n694 key up RETURN\n697 key down RETURN\n698 key up RETURN\n"
             "725 key down ESCAPE\n726 key up ESCAPE\n729 key down DOWN\n730 key up DOWN\n"
             "733 key down RETURN\n734 key up RETURN\n737 key down RETURN\n738 key up RETURN\n";
    home.Write("save.txt", input);
    EXPECT_TRUE(EndsLike(home, 785, "story_loaded", home.File("save.txt")));

    ExpectSavePointBeforeTheChoice(home, "save000.dat");
}

// The backlog's up arrow (older messages) is at the top right and points
// up: its top row is narrower than its bottom row.
TEST_F(StoryReplayTest, TheWheelOpensTheBacklogOverTheScene)
{
    TempFolder home;
    EXPECT_TRUE(EndsLike(home, 255, "story_backlog_replay",
                         std::string(TAMARO_FIXTURES_DIR) + "/replay/story-backlog.txt"));
    platform::RgbaImage last;
    ASSERT_TRUE(platform::ReadPngFile(home.File("last.png"), &last));
    std::vector<int> litPerRow;
    for (int y = 0; y < 12; ++y) {
        int lit = 0;
        for (int x = last.width - 12; x < last.width; ++x)
            lit += last.pixels[(static_cast<size_t>(y) * static_cast<size_t>(last.width) + static_cast<size_t>(x)) * 4] > 0x80 ? 1 : 0;
        if (lit > 0)
            litPerRow.push_back(lit);
    }
    ASSERT_GE(litPerRow.size(), 2u);
    EXPECT_LT(litPerRow.front(), litPerRow.back()) << "the arrow at the top points up";
}

} // namespace
