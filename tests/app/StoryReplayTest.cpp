#include <gtest/gtest.h>

#include <fstream>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "platform/os/PngFile.h"
#include "script/ReadPageList.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// The whole program, headless, plays the sample's story scene from scripted
// input in a home of its own.
class StoryReplayTest : public testing::Test {
protected:
    static std::string SceneInput() { return std::string(TAMARO_FIXTURES_DIR) + "/replay/story-scene.txt"; }

    // Writes the run's last frame; fails as RunProgram does.
    testing::AssertionResult Play(const TempFolder& home, const std::string& screenshot, int frames = 265,
                                  const std::string& input = SceneInput())
    {
        return RunProgram(home, frames, "--input '" + input + "'", screenshot);
    }

    // The game's debug output is UTF-8; this file's literals are not.
    static std::string Utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

    // Plays the input for `frames` frames with the game's debug output in
    // *output; fails as RunProgram does.
    testing::AssertionResult PlayAndRead(const TempFolder& home, int frames, const std::string& input,
                                         std::string* output)
    {
        return RunProgram(home, frames, "--input '" + input + "'", home.File("last.png"), output);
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
        platform::RgbaImage last;
        if (testing::AssertionResult ran = RunToLastFrame(home, frames, "--input '" + input + "'", &last); !ran)
            return ran;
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
// the one on the right and Enter takes it. The taken thought shows golden
// while the other fades, then the hill's page follows.
TEST_F(StoryReplayTest, TakesTheRightHandThoughtAsALinkByKeys)
{
    TempFolder taken;
    EXPECT_TRUE(EndsLike(taken, 760, "story_link_taken"));

    TempFolder home;
    EXPECT_TRUE(EndsLike(home, 785, "story_link"));
    EXPECT_EQ(ReadPages(home) & (1u << 14), 1u << 14) << "the left road's page was read";
}

// The prologue's last page read, the sample menu comes back on black as it
// first showed: the forest the story ended in does not stay behind it.
TEST_F(StoryReplayTest, TheMenuAfterThePrologueIsOnBlack)
{
    TempFolder home;
    const std::string input = home.File("to-the-menu.txt");
    std::ofstream(input) << std::ifstream(SceneInput()).rdbuf() << "800 key down RETURN\n801 key up RETURN\n";
    ASSERT_TRUE(Play(home, home.File("last.png"), 880, input));
    platform::RgbaImage last;
    ASSERT_TRUE(platform::ReadPngFile(home.File("last.png"), &last));
    // Corners and edges away from the menu, the walking figure and the model.
    for (const auto& [x, y] : {std::pair{10, 10}, {790, 10}, {10, 590}, {790, 590}, {400, 580}, {650, 100}}) {
        const size_t at = (static_cast<size_t>(y) * last.width + x) * 4;
        EXPECT_LT(last.pixels[at] + last.pixels[at + 1] + last.pixels[at + 2], 24) << x << "," << y;
    }
}

// The sample menu's "なかま" shows the party line in a message window,
// alone on black until the player closes it.
TEST_F(StoryReplayTest, ThePartyRowShowsThePartyLine)
{
    TempFolder home;
    EXPECT_TRUE(EndsLike(home, 110, "sample_menu_party_line",
                         std::string(TAMARO_FIXTURES_DIR) + "/replay/party-line.txt"));
}

// Backspace or Escape on the fork's page takes its cancel label: the way
// home is read and no road is chosen (the main window leaves both keys to
// the story).
TEST_F(StoryReplayTest, BackspaceOrEscapeAtTheForkTurnsBackHome)
{
    for (const char* key : {"BACK", "ESCAPE"}) {
        SCOPED_TRACE(key);
        TempFolder home;
        std::string input = SceneInputBefore("610");
        input += std::string("665 key down ") + key + "\n666 key up " + key + "\n695 key down RETURN\n696 key up RETURN\n";
        home.Write("cancel.txt", input);
        ASSERT_TRUE(Play(home, home.File("last.png"), 710, home.File("cancel.txt")));

        const uint32_t pages = ReadPages(home);
        EXPECT_EQ(pages & (1u << 12 | 1u << 15), 1u << 12 | 1u << 15) << "the fork's page and the way home";
        EXPECT_EQ(pages & (1u << 13 | 1u << 14), 0u) << "no road";
    }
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

// A right click on a waiting page hides the window (the main window leaves
// the button to the story): the scene shows bare, between the scene's right
// click that hides the page and the one that shows it again.
TEST_F(StoryReplayTest, TheRightButtonHidesThePage)
{
    TempFolder home;
    home.Write("hide.txt", SceneInputBefore("135"));
    EXPECT_TRUE(EndsLike(home, 150, "story_hidden_page", home.File("hide.txt")));
}

// The two thoughts at the road's end are taken by a click on one, or by
// Enter with the pointer over one; the page it leads to follows the taken
// thought's short look.
TEST_F(StoryReplayTest, TakesAThoughtByClickAndByEnter)
{
    struct Case {
        const char* input;
        uint32_t page; // the page the thought leads to
    };
    const Case cases[] = {
        {"725 move 520 330\n727 button down left\n728 button up left\n", 1u << 16},
        {"725 move 200 180\n727 key down RETURN\n728 key up RETURN\n", 1u << 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TempFolder home;
        home.Write("thought.txt", SceneInputBefore("725") + c.input + "790 key down RETURN\n791 key up RETURN\n");
        ASSERT_TRUE(Play(home, home.File("last.png"), 805, home.File("thought.txt")));
        EXPECT_EQ(ReadPages(home) & (1u << 16 | 1u << 17), c.page);
    }
}

// From the system menu "タイトルに戻る" and "はい" (Y) go back to the title:
// its start item then begins a new game.
TEST_F(StoryReplayTest, GoesBackToTheTitleFromTheSystemMenu)
{
    TempFolder home;
    std::string input = SceneInputBefore("685");
    input += "685 key down ESCAPE\n686 key up ESCAPE\n";
    for (int down = 0; down < 4; ++down)
        input += std::to_string(689 + 2 * down) + " key down DOWN\n" + std::to_string(690 + 2 * down) + " key up DOWN\n";
    input += "699 key down RETURN\n700 key up RETURN\n703 key down Y\n704 key up Y\n"
             "730 move 400 320\n732 button down left\n733 button up left\n";
    home.Write("title.txt", input);
    std::string output;
    ASSERT_TRUE(PlayAndRead(home, 760, home.File("title.txt"), &output)) << output;
    const size_t title = output.rfind(Utf8(u8"サンプルゲーム: タイトル画面"));
    ASSERT_NE(title, std::string::npos) << output;
    EXPECT_NE(output.find(Utf8(u8"サンプルゲーム: はじめから"), title), std::string::npos) << output;
}

// The title's load screen closes by Backspace, Escape (no system menu opens
// over it) or Enter on a slot; the title then works as before. After a save
// at the choice of roads, its slot loads the scene back with its pictures.
TEST_F(StoryReplayTest, TheTitleLoadScreenClosesAndLoadsTheChosenSlot)
{
    const std::string openLoadScreen = "20 move 400 376\n22 button down left\n23 button up left\n";
    const std::string startGame = "60 move 400 320\n62 button down left\n63 button up left\n";
    // Without saves Enter only sounds the refusal; Backspace then closes.
    const std::string keys[] = {"40 key down BACK\n41 key up BACK\n", "40 key down ESCAPE\n41 key up ESCAPE\n",
                                "40 key down RETURN\n41 key up RETURN\n45 key down BACK\n46 key up BACK\n"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        TempFolder home;
        home.Write("load.txt", openLoadScreen + key + startGame);
        std::string output;
        ASSERT_TRUE(PlayAndRead(home, 90, home.File("load.txt"), &output)) << output;
        EXPECT_NE(output.find(Utf8(u8"サンプルゲーム: はじめから")), std::string::npos) << output;
    }

    TempFolder home;
    std::string save = SceneInputBefore("685");
    save += "685 key down ESCAPE\n686 key up ESCAPE\n689 key down RETURN\n690 key up RETURN\n"
            "693 key down RETURN\n694 key up RETURN\n697 key down RETURN\n698 key up RETURN\n";
    home.Write("save.txt", save);
    ASSERT_TRUE(Play(home, home.File("saved.png"), 710, home.File("save.txt")));
    ExpectSavePointBeforeTheChoice(home, "save000.dat");

    home.Write("load.txt", openLoadScreen + "40 key down RETURN\n41 key up RETURN\n");
    EXPECT_TRUE(EndsLike(home, 90, "story_title_loaded", home.File("load.txt")));
}

// A gallery picture (seen once a game has started) shows on a click, and a
// click, Escape, Backspace or the right button leaves it; BACK then returns
// to the main items, whose start item works.
TEST_F(StoryReplayTest, TheGalleryShowsAPictureAndGoesBack)
{
    TempFolder home;
    home.Write("start.txt", "20 move 400 320\n22 button down left\n23 button up left\n");
    ASSERT_TRUE(Play(home, home.File("started.png"), 40, home.File("start.txt")));

    // Reading on (a click) or cancelling (Escape, Backspace, the right
    // button) leaves the picture alike.
    for (const char* leave : {"70 button down left\n71 button up left\n", "70 key down ESCAPE\n71 key up ESCAPE\n",
                              "70 key down BACK\n71 key up BACK\n", "70 button down right\n71 button up right\n"}) {
        SCOPED_TRACE(leave);
        home.Write("gallery.txt", std::string("20 move 400 432\n22 button down left\n23 button up left\n"
                                              "40 move 240 260\n42 button down left\n43 button up left\n") +
                                      leave +
                                      "90 move 400 488\n92 button down left\n93 button up left\n"
                                      "110 move 400 320\n112 button down left\n113 button up left\n");
        std::string output;
        ASSERT_TRUE(PlayAndRead(home, 125, home.File("gallery.txt"), &output)) << output;
        const size_t shown = output.find(Utf8(u8"サンプルゲーム: ギャラリー 0"));
        ASSERT_NE(shown, std::string::npos) << output;
        EXPECT_EQ(output.find(Utf8(u8"サンプルゲーム: ギャラリー"), shown + 1), std::string::npos) << "shown once";
        EXPECT_EQ(output.find("too many script changes"), std::string::npos) << output;
        EXPECT_NE(output.find(Utf8(u8"サンプルゲーム: はじめから"), shown), std::string::npos) << output;
    }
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
