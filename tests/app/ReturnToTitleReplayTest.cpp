#include <gtest/gtest.h>

#include "tests/app/ProgramFrame.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// The whole program, headless: "はい" to "タイトルに戻ってもよろしいですか？"
// reaches the title from wherever the question was asked, and the title's
// start item begins a new game whose menu opens. After a dungeon floor that
// menu shows over black, with nothing of the floor, its status panel,
// minimap or menus behind it.
TEST(ReturnToTitleReplayTest, TheQuestionReachesTheTitleAndANewGameBegins)
{
    const struct Case {
        const char* replay;
        int frames;
        const char* left;   // what was printed before the question
        const char* golden; // the new game's menu, or null
    } cases[] = {
        {"title-from-dungeon-menu.txt", 350, "ダンジョン 1層", "title_new_game_after_dungeon"},
        {"title-from-dungeon-window-menu.txt", 310, "ダンジョン 1層", nullptr},
        {"title-from-town.txt", 350, "まち 所持金", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        platform::RgbaImage last;
        std::string output;
        ASSERT_TRUE(RunSeededReplay(c.replay, c.frames, &last, &output)) << output;
        EXPECT_TRUE(PrintedInOrder(output, {"選んだ回数 0", c.left, "タイトル画面", "はじめから",
                                            "最初の武器は木刀", "選んだ回数 0"}));
        if (c.golden != nullptr)
            EXPECT_TRUE(MatchesGolden(last, c.golden));
    }
}

} // namespace
