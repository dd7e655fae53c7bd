/*
 * Covers two menus that stand apart from the bag: the ten shortcut slots and the message log.
 * OpenShortcutMenu turns the ids in g_BtData.shortcuts into rows, decides from the bag and skills
 * whether each can be used, and on a decision leaves the outcome in g_MenuCommand and closes. An
 * item that needs a target first opens a second menu on top. OpenLogWindow shows the lines it is
 * given, is reached through g_MenuLogWindow and leaves when cancelled.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dungeon/menu/FieldMenus.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/unit/BattleUnit.h"
#include "platform/dinput/DInput.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/menu/FieldMenuFixture.h"

namespace {

class ShortcutMenuTest : public FieldMenuFixture {
protected:
    // Bag entries by id and flags; kWorn: the active character wears it.
    using Bag = std::vector<std::pair<int32_t, uint32_t>>;
    // A marker of the test's own, kept in the top bit and masked off before the flags reach an
    // item.
    static constexpr uint32_t kWorn = 0x80000000;

    // Starts from an empty bag and adds in the order given, so an entry's place in the braces is
    // the bag index that the tests expect.
    static void FillBag(const Bag& bag)
    {
        g_BtData.tools.clear();
        for (const auto& [id, flags] : bag) {
            if ((flags & kWorn) != 0)
                Wear(id, flags & ~kWorn);
            else
                Carry(id, 1, flags);
        }
    }
};
using LogWindowTest = FieldMenuFixture;

// Indexed by digit. A table is needed because DirectInput puts the code of 0 after that of 9, not
// before 1.
constexpr BYTE kDigitKeys[10] = {DIK_0, DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9};

TEST_F(ShortcutMenuTest, SlotsOneToNineThenZeroWithTheCursorOnThePressedDigit)
{
    // The slots are indexed by digit, so slot 0 holds the entry that the menu lists last.
    g_BtData.shortcuts[1] = 11;
    g_BtData.shortcuts[0] = kRiceBall;
    Carry(kRiceBall);
    for (int digit : {1, 5, 9, 0}) {
        MenuManager* menu = OpenShortcutMenu(digit);
        ASSERT_NE(menu, nullptr) << digit;
        GuiWindow* list = ListOf(menu);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"1：一刀両断", "2：未登録", "3：未登録", "4：未登録", "5：未登録",
                                                        "6：未登録", "7：未登録", "8：未登録", "9：未登録",
                                                        "0：おにぎり"}));
        EXPECT_EQ(Rows(menu->GetTitleWindow()), (std::vector<std::string>{"ショートカット"}));
        // The rows begin with 1 and end with 0, so digit 1 gives (1 + 9) % 10 = 0, digit 5 gives 4
        // and digit 0 gives 9.
        EXPECT_EQ(list->m_current, (digit + 9) % 10) << digit;
        EXPECT_EQ(GetFocusedGuiWindow(), list);
        EXPECT_FALSE(list->HasFlag(GUIWND_MOVEPOINTER)) << "the pointer stays where it is";
        // No menu is closed between the passes, so a count of one shows that opening removes the
        // earlier chain.
        EXPECT_EQ(g_MenuManagers.size(), 1u) << "a chain of its own";
    }
}

TEST_F(ShortcutMenuTest, RowsAreOfferedOnlyWhenTheirSkillOrItemCanBeUsed)
{
    struct Case {
        const char* what;
        int32_t id;
        Bag bag;
        bool mio;
        bool offered;
    };
    // Neighbouring cases differ in one condition, such as worn or not, so a failure points at the
    // rule that broke. Worn armour is offered because it can be taken off, unless it is cursed;
    // armour worn by another character is not offered.
    const Case cases[] = {
        {"a learnt skill", 11, {}, false, true},
        {"a learnt skill in the forbidding armour", 11, {}, true, false},
        {"a skill not learnt", 12, {}, false, false},
        {"food in the bag", kRiceBall, {{kRiceBall, 0}}, false, true},
        {"food only unidentified", kRiceBall, {{kRiceBall, kItemUnidentified}}, false, false},
        {"food not carried", kRiceBall, {}, false, false},
        {"food in the armour", kRiceBall, {{kRiceBall, 0}}, true, false},
        {"a throwable weapon nobody wears", SWORD_MIO, {{SWORD_MIO, 0}}, false, true},
        {"a throwable weapon worn", SWORD_MIO, {{SWORD_MIO, kWorn}}, false, false},
        {"a weapon that cannot be thrown", kSword, {{kSword, 0}}, false, false},
        {"armour worn", kArmour, {{kArmour, kWorn}}, false, true},
        {"cursed armour worn", kArmour, {{kArmour, kWorn | kItemCursed}}, false, false},
        {"armour to put on", kArmour, {{kArmour, 0}}, false, true},
        {"armour worn by another", kArmour, {{kArmour, kItemEquipped20}}, false, false},
        {"the sailor armour with the costume sword", ARMOR_SAILOR_K, {{ARMOR_SAILOR_K, 0}, {SWORD_MIO, kWorn}}, false,
         false},
    };
    for (const Case& c : cases) {
        FillBag(c.bag);
        // Worn in addition to the case's bag, after FillBag, which would have cleared it.
        if (c.mio)
            Wear(ARMOR_MIO);
        g_BtData.shortcuts[3] = c.id;
        MenuManager* menu = OpenShortcutMenu(3);
        ASSERT_NE(menu, nullptr) << c.what;
        GuiWindow* list = ListOf(menu);
        EXPECT_EQ(Refused(list, 2), !c.offered) << c.what;
        // A refused row also loses its id and carries 0, so slot 3, in row 2, cannot pass on an
        // item that is not usable.
        EXPECT_EQ(list->GetItem(2)->value, c.offered ? c.id : 0) << c.what;
    }
}

TEST_F(ShortcutMenuTest, DecisionsLeaveTheCommandForTheSlot)
{
    struct Case {
        const char* what;
        int32_t id;
        Bag bag;
        int32_t command, item, skill, index;
    };
    // Other entries stand before the wanted one where possible, so that index 1 cannot be mistaken
    // for a default 0. For the armour to put on, the search must pass over the first piece, which
    // another character wears.
    const Case cases[] = {
        {"a skill", 11, {}, kMenuCommandSkill, -1, 11, 0},
        {"food", kRiceBall, {{kRing, 0}, {kRiceBall, 0}}, kMenuCommandUse, kRiceBall, -1, 1},
        {"armour to put on", kArmour, {{kArmour, kItemEquipped20}, {kArmour, 0}}, kMenuCommandEquip, kArmour, -1, 1},
        {"armour to take off", kArmour, {{kRing, 0}, {kArmour, kWorn}}, kMenuCommandUnequip, kArmour, -1, 1},
        {"a sword to throw", SWORD_MIO, {{SWORD_MIO, 0}}, kMenuCommandUse, SWORD_MIO, -1, 0},
    };
    for (const Case& c : cases) {
        FillBag(c.bag);
        g_BtData.shortcuts[4] = c.id;
        MenuManager* menu = OpenShortcutMenu(4);
        ASSERT_NE(menu, nullptr) << c.what;
        // Drops whatever opening the menu played, leaving the sound of the decision.
        sounds.clear();
        Decide(ListOf(menu), 3);
        EXPECT_EQ(sounds, (std::vector<std::string>{"se001"})) << c.what;
        EXPECT_EQ(g_MenuCommand.command, c.command) << c.what;
        EXPECT_EQ(g_MenuCommand.item, c.item) << c.what;
        EXPECT_EQ(g_MenuCommand.skill, c.skill) << c.what;
        EXPECT_EQ(g_MenuCommand.index, c.index) << c.what;
        EXPECT_FALSE(IsAnyMenuOpen()) << c.what;
    }
}

TEST_F(ShortcutMenuTest, ASwordWhoseActionSparesTheUserIsThrown)
{
    // The same sword gave the use command in the cases above; changing its skill is what turns the
    // decision into a throw.
    Kind(SWORD_MIO).skill = 11; // a band in front of the user
    Carry(SWORD_MIO);
    g_BtData.shortcuts[2] = SWORD_MIO;
    MenuManager* menu = OpenShortcutMenu(2);
    ASSERT_NE(menu, nullptr);
    Decide(ListOf(menu), 1);
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandThrow);
}

TEST_F(ShortcutMenuTest, ATargetCardAsksForItsTarget)
{
    // The unidentified sword goes in first and gives the card something to be used on.
    Carry(kSword, 1, kItemUnidentified);
    const int32_t card = Carry(CARD_JUDG);
    g_BtData.shortcuts[7] = CARD_JUDG;
    MenuManager* menu = OpenShortcutMenu(7);
    ASSERT_NE(menu, nullptr);
    // This decision does not finish the command: it records the card and its bag index, keeps the
    // row highlighted and opens the target menu as a child.
    Decide(ListOf(menu), 6);
    MenuManager* targets = Newest();
    ASSERT_NE(targets, menu);
    EXPECT_EQ(targets->parent, menu);
    EXPECT_EQ(ListOf(menu)->GetItem(6)->color, kMenuHighlight);
    EXPECT_EQ(g_MenuCommand.item, CARD_JUDG);
    EXPECT_EQ(g_MenuCommand.index, card);
    // Choosing the target completes the record and closes both menus.
    Decide(ListOf(targets), 0);
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandUse);
    EXPECT_EQ(g_MenuCommand.target, 0);
    EXPECT_FALSE(IsAnyMenuOpen());
}

TEST_F(ShortcutMenuTest, ADigitMovesTheCursorThenDecides)
{
    g_BtData.shortcuts[6] = 11;
    MenuManager* menu = OpenShortcutMenu(1);
    ASSERT_NE(menu, nullptr);
    GuiWindow* list = ListOf(menu);
    // A digit counts only as a new press, so a frame without keys has to come before each one.
    Frame();
    Frame({kDigitKeys[6]});
    // The cursor stood on slot 1, so the first press of 6 just moves it to row 5; the second, with
    // the cursor already there, decides.
    EXPECT_EQ(list->m_current, 5);
    EXPECT_TRUE(IsAnyMenuOpen());
    Frame();
    Frame({kDigitKeys[6]});
    EXPECT_FALSE(IsAnyMenuOpen());
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandSkill);
    EXPECT_EQ(g_MenuCommand.skill, 11);

    // The record still holds the skill command from above, which the check after cancelling relies
    // on.
    menu = OpenShortcutMenu(1);
    Frame();
    sounds.clear();
    Frame({DIK_ESCAPE});
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
    EXPECT_FALSE(IsAnyMenuOpen());
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandNone) << "opening reset the record";
}

TEST_F(LogWindowTest, ListsTheLinesWithTheCursorOnTheNewest)
{
    const std::vector<std::string> lines = {"一行目", "二行目", "三行目"};
    // Opened first so that the second call has a log to replace.
    ASSERT_TRUE(OpenLogWindow({"old"}));
    ASSERT_TRUE(OpenLogWindow(lines));
    ASSERT_NE(g_MenuLogWindow, nullptr);
    // The new window may sit where the old one was freed: what it carries
    // tells them apart.
    EXPECT_EQ(g_MenuManagers.size(), 1u) << "the old log window went";
    GuiWindow* list = ListOf(g_MenuLogWindow);
    EXPECT_EQ(Rows(list), lines);
    // Rows are numbered from 0, and the title counts the lines.
    EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(list->GetItem(1)->flags, kMenuRowTitle);
    EXPECT_EQ(Rows(g_MenuLogWindow->GetTitleWindow()), (std::vector<std::string>{"ログ 3"}));
    // The newest line is the last, at row 3 - 1 = 2.
    EXPECT_EQ(list->m_current, 2);
    EXPECT_EQ(list->m_x, 4 * 18);
    EXPECT_EQ(list->m_width, 36 * 18);
    EXPECT_EQ(list->m_height, 22 * 21);
    EXPECT_TRUE(IsLogWindowOpen());

    // The frame without keys lets the log take up the key that follows, so the window staying open
    // is the answer to the key itself.
    Frame();
    Frame({DIK_RETURN});
    EXPECT_TRUE(IsLogWindowOpen()) << "deciding does nothing";
    Frame();
    sounds.clear();
    Frame({DIK_ESCAPE});
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
    EXPECT_FALSE(IsLogWindowOpen());
    EXPECT_FALSE(IsAnyMenuOpen());
}

TEST_F(LogWindowTest, AnEmptyHistoryOpensAnEmptyList)
{
    // With no lines there is no last row for the cursor, yet opening has to succeed and the title
    // reads 0.
    ASSERT_TRUE(OpenLogWindow({}));
    EXPECT_EQ(Rows(g_MenuLogWindow->GetTitleWindow()), (std::vector<std::string>{"ログ 0"}));
    EXPECT_EQ(ListOf(g_MenuLogWindow)->GetItemCount(), 0);
}

} // namespace
