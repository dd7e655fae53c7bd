/*
 * Checks the field's command menu: which rows it offers, which it refuses, and what a decision or
 * a cancel leaves behind. Each test sets the party, stage or floor in globals, then opens the
 * menu, since rows and refusals are worked out on opening. Decisions are read from g_MenuCommand,
 * colours and flags from the list. Opening again replaces the old chain, so a list from an earlier
 * Open must not be used afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dungeon/menu/FieldMenus.h"
#include "dungeon/menu/FloorSlot.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/unit/BattleUnit.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tests/dungeon/menu/FieldMenuFixture.h"

namespace {

class CommandMenuTest : public FieldMenuFixture {
protected:
    GuiWindow* Open()
    {
        OpenCommandMenu();
        MenuManager* menu = Newest();
        // Null when no menu was opened, so callers assert on the list before using it.
        return menu != nullptr ? ListOf(menu) : nullptr;
    }
};

TEST_F(CommandMenuTest, OpensBesideTheInfoAndStatusWindowsWithAFreshCommand)
{
    // Stale values in all the fields, so one that opening fails to reset shows up in the
    // comparison below.
    g_MenuCommand = {kMenuCommandThrow, 9, 9, 9, 9, 9, {9, 9}};
    GuiWindow* list = Open();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(g_MenuInfoWindow, nullptr);
    EXPECT_NE(g_MenuStatusWindow, nullptr);
    // The command menu, the info window and the status window each have a manager.
    EXPECT_EQ(g_MenuManagers.size(), 3u);
    EXPECT_EQ(list->m_x, 3 * 18);
    EXPECT_EQ(list->m_y, 7 * 21);
    EXPECT_EQ(list->m_width, 4 * 18);
    EXPECT_EQ(GetFocusedGuiWindow(), list);
    // The command is compared as eight integers in a row, so this relies on its fields staying
    // 32-bit and contiguous.
    const MenuCommand fresh{};
    EXPECT_EQ(std::vector<int32_t>(&g_MenuCommand.command, &g_MenuCommand.command + 8),
              std::vector<int32_t>(&fresh.command, &fresh.command + 8))
        << "{0, 0, -1, -1, 0, 0, 0, 0}";

    OpenCommandMenu();
    // Still three, not six: the earlier chain and its side windows were closed.
    EXPECT_EQ(g_MenuManagers.size(), 3u) << "opening again starts a new chain";
}

TEST_F(CommandMenuTest, RowsFollowThePartySize)
{
    struct Case {
        int32_t members;
        int32_t race;
        std::vector<std::string> rows;
        std::vector<int32_t> values;
        bool switchRefused;
        int32_t switchFlags; // of the first character row
    };
    // Up to two members share one general switch row with value 4, refused for a party of one.
    // With three, the two who are not being played get a row by name. Races 10, 20 and 30 have the
    // values 13, 14 and 15, so race 20 sees 13 and 15.
    const Case cases[] = {
        {1, 10, {"  道具  ", " 足もと ", "　 技 　", "　交代　", "　中断　"}, {1, 2, 3, 4, 5}, true, 1},
        {2, 10, {"  道具  ", " 足もと ", "　 技 　", "　交代　", "　中断　"}, {1, 2, 3, 4, 5}, false, 0},
        {3, 10, {"  道具  ", " 足もと ", "　 技 　", "つばき", "千秋", "　中断　"}, {1, 2, 3, 14, 15, 5}, false, 4},
        {3, 20, {"  道具  ", " 足もと ", "　 技 　", "かえで", "千秋", "　中断　"}, {1, 2, 3, 13, 15, 5}, false, 4},
        {3, 30, {"  道具  ", " 足もと ", "　 技 　", "かえで", "つばき", "　中断　"}, {1, 2, 3, 13, 14, 5}, false, 4},
    };
    for (const Case& c : cases) {
        g_BtData.playerNum = c.members;
        g_BtData.player.race = c.race;
        GuiWindow* list = Open();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Rows(list), c.rows) << c.members << " members, race " << c.race;
        EXPECT_EQ(Values(list), c.values) << c.members << " members, race " << c.race;
        // Five rows at 21 pixels are 105, six are 126.
        EXPECT_EQ(list->m_height, static_cast<int32_t>(c.rows.size()) * 21);
        EXPECT_EQ(Refused(list, 3), c.switchRefused) << c.members << " members";
        EXPECT_EQ(list->GetItem(3)->flags, c.switchFlags) << c.members << " members";
    }
}

TEST_F(CommandMenuTest, UnderfootSkillsAndSwitchingAreRefusedByTheirRules)
{
    CBattleUnit* player = SpawnPlayer();
    ASSERT_NE(player, nullptr);
    CBattleUnit* rice = CreateBattleUnit(kRiceBall);
    ASSERT_NE(rice, nullptr);
    rice->InitItem(0, 0, 1);
    CBattleUnit* trap = CreateBattleUnit(8010);
    ASSERT_NE(trap, nullptr);
    struct Case {
        const char* what;
        bool item, object, dormant, mio, silenced;
        bool underfootRefused, skillsRefused, switchRefused;
    };
    // The armour refuses an item underfoot but not a trap, and refuses skills and switching in
    // both cases. A dormant trap counts as nothing underfoot. Silence refuses skills and leaves
    // switching open; the underfoot row is refused there because the floor is empty.
    const Case cases[] = {
        {"nothing underfoot", false, false, false, false, false, true, false, false},
        {"an item underfoot", true, false, false, false, false, false, false, false},
        {"an item underfoot in the forbidding armour", true, false, false, true, false, true, true, true},
        {"a trap underfoot", false, true, false, false, false, false, false, false},
        {"a dormant trap underfoot", false, true, true, false, false, true, false, false},
        {"a trap underfoot in the armour", false, true, false, true, false, false, true, true},
        {"silenced", false, false, false, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        // Bag, trap state, floor slot and silence are all set again for each case, as the units
        // and globals carry over from the one before.
        g_BtData.tools.clear();
        if (c.mio)
            Wear(ARMOR_MIO);
        trap->state.flags = c.dormant ? kStateDormant : 0;
        FillFloorSlot(c.item ? rice : nullptr, c.object ? trap : nullptr, true);
        player->SetCounter(kCounterSilence, c.silenced ? 3 : 0);
        GuiWindow* list = Open();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Refused(list, 1), c.underfootRefused) << c.what;
        EXPECT_EQ(Refused(list, 2), c.skillsRefused) << c.what;
        EXPECT_EQ(Refused(list, 3), c.switchRefused) << c.what;
        EXPECT_EQ(list->GetItem(2)->color, c.skillsRefused ? kMenuGrey : kMenuWhite) << c.what;
        // The item row and the last row stay open under each of these conditions.
        EXPECT_FALSE(Refused(list, 0)) << c.what;
        EXPECT_FALSE(Refused(list, 4)) << c.what;
    }
}

TEST_F(CommandMenuTest, TheLastRowSavesOnlyOnSavePointsAndTestStages)
{
    struct Case {
        int32_t stage, stageType, testParam;
        const char* text;
    };
    // Either a save point or the test parameter turns the row into a save, but the edit stage
    // keeps the suspend text even with both.
    const Case cases[] = {
        {6, 0, 0, "　中断　"},
        {6, STAGETYPE_SAVEPOINT, 0, " セーブ "},
        {6, 0, 1, " セーブ "},
        {STAGE_EDIT, STAGETYPE_SAVEPOINT, 1, "　中断　"},
    };
    for (const Case& c : cases) {
        g_BtData.stage = c.stage;
        g_BtData.stageType = c.stageType;
        SetVar("BtlTestParam", c.testParam);
        GuiWindow* list = Open();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Rows(list).back(), c.text) << "stage " << c.stage << ", type " << c.stageType;
        Decide(list, list->GetItemCount() - 1);
        // Only the text differs: both forms of the row leave the same command.
        EXPECT_EQ(g_MenuCommand.command, kMenuCommandSuspend);
        EXPECT_FALSE(IsAnyMenuOpen());
    }
}

TEST_F(CommandMenuTest, CharacterRowsLeaveTheSwitchCommand)
{
    struct Case {
        int32_t members, race, row, newRace;
    };
    // In a pair, race 10 switches to 20, and 20 or 30 switches to 10. With three members, rows 3
    // and 4 hold the other two in race order, so race 10 on row 4 gives 30.
    const Case cases[] = {
        {2, 10, 3, 20}, {2, 20, 3, 10}, {2, 30, 3, 10}, {3, 10, 3, 20}, {3, 10, 4, 30}, {3, 30, 3, 10},
    };
    for (const Case& c : cases) {
        g_BtData.playerNum = c.members;
        g_BtData.player.race = c.race;
        GuiWindow* list = Open();
        ASSERT_NE(list, nullptr);
        sounds.clear();
        Decide(list, c.row);
        EXPECT_EQ(g_MenuCommand.command, kMenuCommandSwitchMember) << c.members << " members, row " << c.row;
        // The command's item field carries the race to switch to, not an item.
        EXPECT_EQ(g_MenuCommand.item, c.newRace) << c.members << " members, race " << c.race << ", row " << c.row;
        EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
        EXPECT_FALSE(IsAnyMenuOpen()) << "the command ends the chain";
    }
}

TEST_F(CommandMenuTest, RefusedRowsAndCancelling)
{
    g_BtData.playerNum = 1;
    GuiWindow* list = Open();
    ASSERT_NE(list, nullptr);
    sounds.clear();
    Decide(list, 1); // nothing underfoot
    Decide(list, 3); // a party of one
    // No row is chosen; this must be ignored like a refused row.
    Decide(list, -1);
    EXPECT_TRUE(sounds.empty()) << "refused rows play nothing";
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandNone);
    // The menu and both side windows are still open, so the player can choose again.
    EXPECT_EQ(g_MenuManagers.size(), 3u);

    Frame();
    Frame({DIK_ESCAPE});
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
    EXPECT_FALSE(IsAnyMenuOpen()) << "the side windows go with it";
    EXPECT_EQ(g_MenuInfoWindow, nullptr);
    EXPECT_EQ(g_MenuStatusWindow, nullptr);
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandNone);
}

TEST_F(CommandMenuTest, CancellingAChildRestoresTheParentsColourAndFocus)
{
    GuiWindow* list = Open();
    ASSERT_NE(list, nullptr);
    // Read before the decision, because opening the child repaints this row.
    const uint32_t colour = list->GetItem(2)->color;
    Decide(list, 2);
    MenuManager* skills = Newest();
    // Had the row been refused, the newest menu would still be the command menu, and the checks
    // below would compare the list with itself.
    ASSERT_NE(ListOf(skills), list);
    EXPECT_EQ(list->GetItem(2)->color, kMenuHighlight) << "the row that opened the child";
    EXPECT_EQ(GetFocusedGuiWindow(), ListOf(skills));
    EXPECT_EQ(skills->parent->GetListWindow(), list);
    sounds.clear();

    Frame();
    Frame({DIK_ESCAPE});
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
    EXPECT_EQ(list->GetItem(2)->color, colour);
    EXPECT_EQ(GetFocusedGuiWindow(), list);
    // Three managers are left: the child is gone, while the command menu and its two side windows
    // stay.
    EXPECT_EQ(g_MenuManagers.size(), 3u);
}

} // namespace
