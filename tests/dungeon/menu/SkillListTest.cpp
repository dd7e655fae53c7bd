/*
 * Opens the skill list from a root menu and checks what comes of it: row texts and refusals,
 * sounds, the command left in g_MenuCommand, the shortcut slots and the marked floor cells. Tests
 * write their state to the global g_BtData, open the list, then read it or advance it with Frame.
 * The area tests add a map, a scene and a player, since the marks are kept in the scene's field.
 */
#include "dungeon/menu/SkillList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dungeon/field/BattleField.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "platform/dinput/DInput.h"
#include "tests/dungeon/menu/FieldMenuFixture.h"

namespace {

class SkillListTest : public FieldMenuFixture {
protected:
    void SetUp() override
    {
        FieldMenuFixture::SetUp();
        root = new MenuManager(nullptr);
        ASSERT_NE(root->OpenWindow(nullptr, 3, 7, 4, 5, nullptr, root, 0), nullptr);
    }

    MenuManager* root = nullptr;
};

TEST_F(SkillListTest, RowsShowNameAndCostOrAllSpirit)
{
    // Skills 31 (only at full HP), 24 (all spirit) and 11 (2 spirit).
    struct Case {
        const char* what;
        double hp, spirit;
        std::vector<bool> refused;
    };
    // With 10 HP skill 31 is refused; 1 spirit is short of the 2 that skill 11 costs but enough
    // for skill 24, which takes whatever is there. With no spirit skill 24 is refused too, while
    // skill 31 costs 0 and stays open.
    const Case cases[] = {
        {"full HP and spirit", 60, 5, {false, false, false}},
        {"hurt with 1 spirit", 10, 1, {true, false, true}},
        {"no spirit", 60, 0, {false, true, true}},
    };
    for (const Case& c : cases) {
        g_BtData.player.param.values[kStatHp] = c.hp;
        g_BtData.player.param.values[kStatSpirit] = c.spirit;
        GuiWindow* list = OpenSkillList(root, 2);
        ASSERT_NE(list, nullptr) << c.what;
        MenuManager* menu = Newest();
        EXPECT_EQ(Rows(menu->GetTitleWindow()), (std::vector<std::string>{"技　　　　　消費"}));
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"生命献上      0", "気力大疾走  全部", "一刀両断      2"}));
        EXPECT_EQ(Values(list), (std::vector<int32_t>{31, 24, 11}));
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Refused(list, row), c.refused[static_cast<size_t>(row)]) << c.what << ", row " << row;
        EXPECT_EQ(list->m_x, 8 * 18);
        EXPECT_EQ(menu->GetTitleWindow()->m_y, 9 * 21) << "row + 7";
        EXPECT_EQ(list->m_height, 3 * 21);
        delete menu;
    }
}

TEST_F(SkillListTest, WithoutSkillsACaptionSaysSo)
{
    g_BtData.highestLevel = 0;
    GuiWindow* list = OpenSkillList(root, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"何も覚えていません"}));
    EXPECT_EQ(list->GetItem(0)->flags, kMenuRowCaption);
    EXPECT_EQ(list->GetItem(0)->color, kMenuGrey);
    EXPECT_EQ(list->m_height, 21) << "one row";
    Frame();
    // Drops the sounds made so far, so that silence afterwards can be put down to Enter.
    sounds.clear();
    Frame({DIK_RETURN});
    EXPECT_TRUE(sounds.empty()) << "the caption cannot be decided";
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandNone);
}

TEST_F(SkillListTest, DecidingLeavesTheSkillCommand)
{
    GuiWindow* list = OpenSkillList(root, 2);
    ASSERT_NE(list, nullptr);
    sounds.clear();
    // Row 2 holds skill 11. Deciding it closes the root menu as well as the list.
    Decide(list, 2);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandSkill);
    EXPECT_EQ(g_MenuCommand.skill, 11);
    EXPECT_FALSE(IsAnyMenuOpen());
}

TEST_F(SkillListTest, ADigitKeyTogglesTheSkillsShortcut)
{
    g_BtData.shortcuts[5] = 24;
    GuiWindow* list = OpenSkillList(root, 2);
    ASSERT_NE(list, nullptr);
    list->SetCursor(1);
    struct Step {
        BYTE key;
        const char* sound;
        int32_t slot3, slot5;
    };
    // The steps build on each other. Skill 24 starts in slot 5; the 3 key moves it to slot 3, the
    // same key again leaves it in no slot, and the 5 key puts it into slot 5.
    const Step steps[] = {
        {DIK_3, "se001", 24, 0},
        {DIK_3, "se002", 0, 0},
        {DIK_5, "se001", 0, 24},
    };
    for (const Step& s : steps) {
        // Lets the key go, so that the second 3 in a row counts as a new press.
        Frame();
        sounds.clear();
        Frame({s.key});
        EXPECT_EQ(sounds, (std::vector<std::string>{s.sound}));
        EXPECT_EQ(g_BtData.shortcuts[3], s.slot3);
        EXPECT_EQ(g_BtData.shortcuts[5], s.slot5);
    }
}

// A slot list from an older save may hold a skill twice: the digit takes
// it out of both, and out of its own slot for good.
TEST_F(SkillListTest, ADigitKeyClearsEverySlotThatHeldTheSkill)
{
    GuiWindow* list = OpenSkillList(root, 2);
    ASSERT_NE(list, nullptr);
    list->SetCursor(1);
    // In the first case the pressed slot 3 lacks the skill, so it gains 24 while 5 and 7 lose it.
    // In the second the pressed slot 7 already holds it, which makes the press a removal and
    // empties slot 3 too.
    const struct {
        int32_t heldBy[2];
        BYTE key;
        const char* sound;
        int32_t slot3, slot5, slot7;
    } cases[] = {
        {{5, 7}, DIK_3, "se001", 24, 0, 0},
        {{3, 7}, DIK_7, "se002", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The list stays open through both cases, so the slots must not keep what the case before
        // left.
        std::fill(std::begin(g_BtData.shortcuts), std::end(g_BtData.shortcuts), 0);
        for (int32_t slot : c.heldBy)
            g_BtData.shortcuts[slot] = 24;
        Frame();
        sounds.clear();
        Frame({c.key});
        EXPECT_EQ(sounds, (std::vector<std::string>{c.sound})) << c.key;
        EXPECT_EQ(g_BtData.shortcuts[3], c.slot3) << c.key;
        EXPECT_EQ(g_BtData.shortcuts[5], c.slot5) << c.key;
        EXPECT_EQ(g_BtData.shortcuts[7], c.slot7) << c.key;
    }
}

// A floor of walls around five room cells, the player on (2, 2) facing
// north, the stage's field taking the marks.
class SkillAreaTest : public SkillListTest {
protected:
    void SetUp() override
    {
        SkillListTest::SetUp();
        const char* rows[] = {"#####", "#.#.#", "#...#", "#####"};
        // Tiles are stored row by row, so cell (x, y) is at index y * 5 + x and the player's cell
        // (2, 2) is tile 12. The cell north of it, (2, 1), is a wall.
        map.tileWidth = 5;
        map.tileHeight = 4;
        for (const char* row : rows)
            for (int x = 0; x < 5; ++x)
                map.tiles.push_back({0, row[x] == '#' ? kTileWall : kTileRoom, 1, 0, nullptr, nullptr});
        g_CurrentMap = &map;
        scene.battleField = new CBattleField;
        g_BtScene = &scene;
        CBattleUnit* player = SpawnPlayer();
        ASSERT_NE(player, nullptr);
        player->SetCell(2, 2);
        player->SetDir(0);
    }
    void TearDown() override
    {
        SkillListTest::TearDown();
        // Cleared only after the base teardown, which still finds the map and scene; both are
        // members that die with the fixture, so the globals must not outlive them.
        g_BtScene = nullptr;
        g_CurrentMap = nullptr;
    }

    // Returns the cells sorted by x, then y, so that the order of drawing does not matter.
    // Duplicates are kept: a cell marked twice fails the comparison.
    std::vector<std::pair<int32_t, int32_t>> Marked() const
    {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (const RangeTile& tile : scene.battleField->rangeTiles) {
            EXPECT_FLOAT_EQ(tile.scale, 0.9f);
            EXPECT_EQ(tile.colour, 0xFFFF4040u);
            EXPECT_FLOAT_EQ(tile.height, 0.0f);
            cells.emplace_back(tile.x, tile.y);
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    RogueMap map;
    CBtScene scene{6};
};

TEST_F(SkillAreaTest, TheSkillUnderTheCursorMarksItsFloorCells)
{
    using Cells = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* what;
        int32_t shape, bandStart, range, width;
        Cells marked;
    };
    // The band covers x 1 to 3 on y 2 and 1; the wall (2, 1) and the user's own cell drop out,
    // leaving four. The square of range 1 also reaches y 3, which is all wall, and range 3 runs
    // from -1 to 5 on both axes, past the map's edges.
    const Case cases[] = {
        {"a band from the user's cell spares it", 2, 0, 1, 3, {{1, 1}, {1, 2}, {3, 1}, {3, 2}}},
        {"a square keeps the user's cell", 1, 0, 1, 0, {{1, 1}, {1, 2}, {2, 2}, {3, 1}, {3, 2}}},
        {"cells off the map are dropped", 1, 0, 3, 0, {{1, 1}, {1, 2}, {2, 2}, {3, 1}, {3, 2}}},
        {"a projectile's square spares the user", 4, 0, 1, 0, {{1, 1}, {1, 2}, {3, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        // Edits the record in place, so each case sets all four fields and nothing carries over.
        SKILLINFO& skill = *const_cast<SKILLINFO*>(g_BtData.FindSkillInfo(11));
        skill.shape = c.shape;
        skill.bandStart = c.bandStart;
        skill.range = c.range;
        skill.width = c.width;
        GuiWindow* list = OpenSkillList(root, 2);
        ASSERT_NE(list, nullptr) << c.what;
        list->SetCursor(2);
        Frame();
        EXPECT_EQ(Marked(), c.marked) << c.what;
        list->SetCursor(1); // a band of one cell ahead: a wall
        Frame();
        EXPECT_EQ(Marked(), Cells{}) << c.what << ": the marks follow the cursor";
        list->SetCursor(2);
        Frame();
        // A second frame with the cursor at rest: marks added without removing the old ones would
        // show up twice.
        Frame();
        EXPECT_EQ(Marked(), c.marked) << c.what << ": drawn afresh each frame";
        // No frame runs between this and the check, so the marks have to go as the menu is
        // destroyed.
        delete Newest();
        EXPECT_EQ(Marked(), Cells{}) << c.what << ": the marks go with the list";
    }
}

} // namespace
