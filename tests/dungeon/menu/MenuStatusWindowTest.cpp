/*
 * Checks the text that the status window builds from the game data. OpenMenuStatusWindow replaces
 * any earlier window and fills the title and ten lines for a given kind of list;
 * UpdateMenuStatusWindow then rewrites lines for the bag entry under the cursor and its price.
 * Rows are looked up by their value, because that stays put while their text changes. Expected
 * numbers are computed from the player's live stats, so the tests hold for other fixture figures
 * as long as the sword still adds to the attack.
 */
#include "dungeon/menu/MenuStatusWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuWindows.h"
#include "script/VariableStore.h"
#include "tests/dungeon/menu/MenuFixture.h"

namespace {

class MenuStatusWindowTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The stats are worked out from the game data, so the base fixture has to set that up
        // first.
        g_BtData.RecalcPlayerStatus(kPlayerRace);
    }

    // Needs an open status window, since the side pointer is followed unchecked.
    GuiWindow* List() const { return g_MenuStatusWindow->GetListWindow(); }
    // Returns the first match. A missing row gives "(none)", which keeps it apart from a row that
    // is there but empty, as the price line can be.
    std::string RowWithValue(int32_t value) const
    {
        for (int i = 0; i < List()->GetItemCount(); ++i) {
            if (List()->GetItem(i)->value == value)
                return List()->GetItem(i)->text;
        }
        return "(none)";
    }
    // Drops the fraction, because the lines print whole numbers.
    int Value(StatusValue index) const { return static_cast<int>(Stat(g_BtData.player, index)); }
};

TEST_F(MenuStatusWindowTest, TitleCarriesTheRescueMarkAndTheDifficultyTag)
{
    struct Case {
        int difficulty;
        int32_t rescueId;
        const char* title;
    };
    // The title is the name, empty here, then a wide blank, the colour tag, the rescue mark or a
    // blank in its place, and the difficulty. The three-character hard tag gets one more blank to
    // match the four-character ones, and difficulty 3 has no tag.
    const Case cases[] = {
        {0, 0, "　[c0c0c0]　(ノーマル)"},  {1, 0, "　[c0c0c0]　　(ハード)"},
        {2, 0, "　[c0c0c0]　(レベル１)"},  {-1, 0, "　[c0c0c0]　(イージー)"},
        {3, 0, "　[c0c0c0]　"},             {0, 42, "　[c0c0c0]救(ノーマル)"},
    };
    for (const Case& c : cases) {
        SetVar("Difficulty", c.difficulty);
        g_BtData.rescueId = c.rescueId;
        ASSERT_NE(OpenMenuStatusWindow(0), nullptr);
        EXPECT_EQ(Rows(g_MenuStatusWindow->GetTitleWindow()), (std::vector<std::string>{c.title}))
            << "difficulty " << c.difficulty << ", rescue " << c.rescueId;
    }
    EXPECT_EQ(g_MenuManagers.size(), 1u) << "each opening replaces the last window";
}

// The character's name may fill its 40-byte field with no NUL: the title
// shows the 40 bytes and nothing of the field after it.
TEST_F(MenuStatusWindowTest, AFullFortyByteNameTitlesTheWindow)
{
    const std::string full(sizeof(UNITINFO::name), 'N');
    UNITINFO character{};
    character.id = kPlayerRace;
    // Fills the field to its last byte, leaving no room for a terminator.
    std::memcpy(character.name, full.data(), full.size());
    // If the name were read beyond its 40 bytes, this text would turn up in the title.
    std::memcpy(character.spriteName, "TAIL", 5);
    g_BtData.units.push_back(character);
    // Difficulty 3 adds no tag, so the expected title ends with the blank that stands for the
    // rescue mark.
    SetVar("Difficulty", 3);
    g_BtData.rescueId = 0;
    ASSERT_NE(OpenMenuStatusWindow(0), nullptr);
    EXPECT_EQ(Rows(g_MenuStatusWindow->GetTitleWindow()), (std::vector<std::string>{full + "　[c0c0c0]　"}));
}

TEST_F(MenuStatusWindowTest, DungeonAndTownLinesByValue)
{
    ASSERT_NE(OpenMenuStatusWindow(0), nullptr);
    EXPECT_EQ(GetFocusedGuiWindow(), List());
    char attack[32];
    // With nothing worn the attack equals its base, and the line uses the short form without a
    // bonus.
    std::snprintf(attack, sizeof attack, "攻撃 %3d", Value(kStatAttack));
    EXPECT_EQ(RowWithValue(3), attack);
    EXPECT_EQ(RowWithValue(7), "武:なし");
    EXPECT_EQ(List()->GetItemCount(), 10);
    EXPECT_EQ(Rows(List())[0].rfind("レベル ", 0), 0u);
    EXPECT_EQ(Rows(List())[1].size(), 19u) << "right-aligned to 19 bytes";

    g_BtData.money = 1234;
    g_BtData.tools = {Item(kSword, 1, kItemEquipped10 | kItemCursed)};
    for (const int32_t kind : {2, 5}) {
        ASSERT_NE(OpenMenuStatusWindow(kind), nullptr);
        EXPECT_EQ(List()->GetItemCount(), 10);
        EXPECT_EQ(RowWithValue(1), "所持金 1234");
        // Kind 2 starts with a dash as its price, while kind 5 leaves that line empty whatever
        // price it is given below.
        EXPECT_EQ(RowWithValue(2), kind == 2 ? "[ff8000]金額　 -" : "") << kind;
        EXPECT_EQ(RowWithValue(7), "武:刀");
        EXPECT_EQ(List()->GetItem(4)->color, kMenuCursedRed) << "a cursed weapon";

        g_BtData.money = 99;
        // Entry -1 selects nothing, so this call is about the money, which is read afresh, and the
        // price of 300.
        UpdateMenuStatusWindow(-1, kind, 300);
        EXPECT_EQ(RowWithValue(1), "所持金 99");
        EXPECT_EQ(RowWithValue(2), kind == 2 ? "[ff8000]金額　 300" : "") << kind;
        UpdateMenuStatusWindow(-1, kind, 0);
        EXPECT_EQ(RowWithValue(2), "") << "no price";
        // Puts the money back for the next kind, whose window is expected to open with 1234.
        g_BtData.money = 1234;
    }
}

TEST_F(MenuStatusWindowTest, PreviewArrowsOnlyForAWearableIdentifiedItem)
{
    // Entry 0 can be previewed, entry 1 is unidentified and entry 2 is food; the loop below adds
    // -1 and 9, which lie outside the bag.
    g_BtData.tools = {Item(kSword), Item(kSword, 1, kItemUnidentified), Item(kRiceBall)};
    ASSERT_NE(OpenMenuStatusWindow(0), nullptr);
    const int base = Value(kStatBaseAttack);
    const int current = Value(kStatAttack);
    ASSERT_EQ(base, current) << "nothing worn";
    char plain[32];
    std::snprintf(plain, sizeof plain, "攻撃 %3d", current);
    ASSERT_EQ(RowWithValue(3), plain);

    UpdateMenuStatusWindow(0, 0, 0);
    double preview[7];
    ASSERT_TRUE(g_BtData.PreviewEquipStatus(0, preview));
    const int previewed = static_cast<int>(preview[kStatAttack]);
    ASSERT_GT(previewed, current);
    char arrow[64];
    // The line reads base, present bonus, arrow, previewed bonus. With a base of 10 and a
    // previewed 15 it would be "10 0", then the arrow and "+5", in the colour used for a gain.
    std::snprintf(arrow, sizeof arrow, "攻撃 %3d 0[00ffff]→+%d", base, previewed - base);
    EXPECT_EQ(RowWithValue(3), arrow);

    for (const int32_t index : {1, 2, -1, 9}) {
        UpdateMenuStatusWindow(index, 0, 0);
        EXPECT_EQ(RowWithValue(3), plain) << "no arrow for bag entry " << index;
    }
}

// Refining leaves the worn sword worn: the smith's list shows the attack as
// it stands, where the bag previews taking the sword off.
TEST_F(MenuStatusWindowTest, TheSmithsListPreviewsNoEquipmentChange)
{
    g_BtData.tools = {Item(kSword)};
    // The sword has to be worn, so that selecting it in a bag means taking it off.
    g_BtData.EquipTool(0);
    ASSERT_NE(OpenMenuStatusWindow(kItemListRefine), nullptr);
    const int base = Value(kStatBaseAttack);
    const int worn = Value(kStatAttack);
    ASSERT_GT(worn, base) << "the sword adds to the attack";
    char standing[32];
    std::snprintf(standing, sizeof standing, "攻撃 %3d +%d", base, worn - base);
    ASSERT_EQ(RowWithValue(3), standing);

    UpdateMenuStatusWindow(0, kItemListRefine, 50);
    EXPECT_EQ(RowWithValue(3), standing) << "no arrow down to the base while refining";

    // The same worn entry in either bag does get the arrow, down to a bonus of 0 and in another
    // colour, so it is the refining kind that holds it back.
    for (const int32_t kind : {kItemListDungeonBag, kItemListTownBag}) {
        ASSERT_NE(OpenMenuStatusWindow(kind), nullptr);
        UpdateMenuStatusWindow(0, kind, 0);
        char off[64];
        std::snprintf(off, sizeof off, "攻撃 %3d +%d[ff8000]→0", base, worn - base);
        EXPECT_EQ(RowWithValue(3), off) << "the bag of kind " << kind << " previews taking it off";
    }
}

TEST_F(MenuStatusWindowTest, ACurrentValueOffItsBaseKeepsTheLongFormWithoutArrow)
{
    // The current value is raised directly, so it stands 3 above the base with nothing worn.
    g_BtData.player.param.values[kStatAttack] += 3; // a boost beside the equipment
    g_BtData.tools = {Item(kRiceBall)};
    ASSERT_NE(OpenMenuStatusWindow(0), nullptr);
    char boosted[32];
    std::snprintf(boosted, sizeof boosted, "攻撃 %3d +3", Value(kStatBaseAttack));
    EXPECT_EQ(RowWithValue(3), boosted);
    UpdateMenuStatusWindow(0, 0, 0);
    // The rice ball cannot be worn, so selecting it adds no arrow, and the bonus stays as it was.
    EXPECT_EQ(RowWithValue(3), boosted);

    g_BtData.player.param.values[kStatDefence] -= 2;
    // Reopening builds the lines anew from the changed stats; the minus comes from the number
    // itself, while a plus has to be written.
    ASSERT_NE(OpenMenuStatusWindow(0), nullptr);
    char lowered[32];
    std::snprintf(lowered, sizeof lowered, "防御 %3d -2", Value(kStatBaseDefence));
    EXPECT_EQ(RowWithValue(4), lowered) << "no sign text below +1";
}

TEST_F(MenuStatusWindowTest, UpdatingAGoneWindowForgetsIt)
{
    UpdateMenuStatusWindow(0, 0, 0); // none open: nothing
    ASSERT_NE(OpenMenuStatusWindow(0), nullptr);
    // Destroys the window but not its manager, so the side pointer is still set when the update
    // finds the list gone.
    DestroyGuiWindow(List());
    UpdateMenuStatusWindow(0, 0, 0);
    EXPECT_EQ(g_MenuStatusWindow, nullptr);
}

} // namespace
