/*
 * Opens the town service menus through their MENU_ functions and checks their rows, the lists
 * those rows open, the way back with Escape and the script variable Result. The tests work on
 * global state: the menus in g_MenuManagers, the party in g_BtData and the shop's ids. The focus
 * decides which menu takes the next key, so tests remember the town menu and compare it with the
 * focused one after a key press.
 */
#include "dungeon/menu/TownMenus.h"

#include <gtest/gtest.h>

#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/ShopList.h"
#include "engine/gui/GuiWindow.h"
#include "platform/dinput/DInput.h"
#include "script/SelectMenu.h"
#include "script/VariableStore.h"
#include "tests/dungeon/menu/TownListFixture.h"

namespace {

// Colour expected on rows whose value is not 1, 4 or 5.
constexpr uint32_t kService = 0xFFFFFF40;

class TownMenusTest : public TownListFixture {
protected:
    void SetUp() override
    {
        TownListFixture::SetUp();
        for (int32_t race : {20, 30}) {
            // The two extra races copy the first one's record and differ only in their ids, which
            // gives the change row a party of three to step through.
            g_BtData.races.push_back(g_BtData.races[0]);
            g_BtData.races.back().id = race;
        }
        g_BtData.playerNum = 3;
    }
    void TearDown() override
    {
        // The shop's ids are global and would otherwise reach the next test.
        g_ShopItemIds.clear();
        TownListFixture::TearDown();
    }
};

TEST_F(TownMenusTest, EachServiceHasItsRows)
{
    struct Case {
        const char* name;
        void (*open)();
        std::vector<std::string> rows;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {"status", MENU_Status, {"　道具　", "　交代　", " セーブ "}, {1, 4, 5}},
        {"shrine", MENU_Shrine, {" 預ける ", "引き出す", "　買う　", "　売る　", "　道具　", "　交代　"}, {6, 7, 8, 10, 1, 4}},
        {"teahouse", MENU_Teahouse, {"　買う　", "　売る　", "　道具　", "　交代　"}, {9, 10, 1, 4}},
        {"smith", MENU_Smith, {"　精錬　", "　売る　", "　道具　", "　交代　"}, {11, 10, 1, 4}},
        {"inn", MENU_Inn, {"お届け物", "　道具　", "　交代　"}, {12, 1, 4}},
    };
    for (const Case& c : cases) {
        // The menu of the case before is still open here; opening the next one has to replace it,
        // which the count after the loop confirms.
        c.open();
        GuiWindow* list = FocusedList();
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_EQ(GetSelectWindow(), list) << c.name;
        EXPECT_NE(g_MenuStatusWindow, nullptr) << c.name;
        EXPECT_EQ(Rows(list), c.rows) << c.name;
        EXPECT_EQ(list->m_height, static_cast<int32_t>(c.rows.size()) * list->m_lineHeight) << c.name;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const GuiItem* row = list->GetItem(i);
            EXPECT_EQ(row->value, c.values[static_cast<size_t>(i)]) << c.name << " row " << i;
            const bool plain = row->value == 1 || row->value == 4 || row->value == 5;
            EXPECT_EQ(row->color, plain ? kMenuWhite : kService) << c.name << " row " << i;
        }
    }
    EXPECT_EQ(g_MenuManagers.size(), 2u) << "each service replaces the last: its menu and the status window";

    // A party of one keeps the change row, index 2 at the inn, but greyed and refused.
    g_BtData.playerNum = 1;
    MENU_Inn();
    const GuiItem* change = FocusedList()->GetItem(2);
    EXPECT_EQ(change->flags & kMenuRowRefused, kMenuRowRefused) << "no one to change to";
    EXPECT_EQ(change->color, kMenuGrey);
}

TEST_F(TownMenusTest, ServiceRowsOpenTheirListsAndCancelComesBack)
{
    struct Case {
        void (*open)();
        int row;
        int32_t kind;
    };
    const Case cases[] = {
        {MENU_Shrine, 0, kItemListDeposit},   {MENU_Shrine, 1, kItemListWithdraw}, {MENU_Shrine, 2, kItemListShop},
        {MENU_Shrine, 3, kItemListSell},      {MENU_Shrine, 4, kItemListTownBag},  {MENU_Teahouse, 0, kItemListShop},
        {MENU_Smith, 0, kItemListRefine},     {MENU_Inn, 0, kItemListDeliveries},
    };
    for (const Case& c : cases) {
        c.open();
        // Taken before the row is decided, because the focus then moves to the new list, whose
        // parent must be this menu.
        MenuManager* town = FocusedMenu();
        DecideRow(c.row);
        ASSERT_NE(FocusedMenu(), nullptr);
        EXPECT_EQ(FocusedMenu()->kind, c.kind) << "row " << c.row;
        EXPECT_EQ(FocusedMenu()->parent, town);
        EXPECT_EQ(town->GetListWindow()->GetItem(c.row)->color, kMenuHighlight);
        Press({DIK_ESCAPE});
        EXPECT_EQ(FocusedMenu(), town) << "row " << c.row;
        EXPECT_NE(town->GetListWindow()->GetItem(c.row)->color, kMenuHighlight);
    }
    // The last case ends with the inn's menu focused, so one more Escape closes the last menu and
    // plays a single se002.
    sounds.clear();
    Press({DIK_ESCAPE});
    EXPECT_FALSE(IsAnyMenuOpen());
    EXPECT_EQ(GetSelectWindow(), nullptr);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
}

TEST_F(TownMenusTest, StatusSetsResultAndSaveClosesEverything)
{
    // A leftover 7 makes it visible that opening the menu resets Result to 0; the save row then
    // sets it to 1.
    SetVar("Result", 7);
    MENU_Status();
    EXPECT_EQ(GetVar("Result"), 0);
    DecideRow(2);
    EXPECT_EQ(GetVar("Result"), 1);
    EXPECT_FALSE(IsAnyMenuOpen());
    EXPECT_EQ(GetSelectWindow(), nullptr);
    EXPECT_EQ(g_MenuStatusWindow, nullptr);
}

TEST_F(TownMenusTest, TheChangeRowCyclesThroughTheParty)
{
    struct Case {
        int32_t party;
        std::vector<int32_t> races;
    };
    // From race 10 a party of three goes 20, 30, 10 and round to 20. A party of two passes over
    // race 30, though its record still exists.
    const Case cases[] = {{3, {20, 30, 10, 20}}, {2, {20, 10, 20}}};
    for (const Case& c : cases) {
        g_BtData.playerNum = c.party;
        // The first case ends on race 20, so the player is put back to 10, where both cycles
        // start.
        g_BtData.RecalcPlayerStatus(10);
        MENU_Status();
        MenuManager* town = FocusedMenu();
        for (int32_t race : c.races) {
            DecideRow(1);
            EXPECT_EQ(g_BtData.player.race, race) << "party of " << c.party;
            EXPECT_EQ(FocusedMenu(), town) << "the menu keeps the focus";
        }
    }
}

TEST_F(TownMenusTest, TheShopIsFilledByTheScript)
{
    MENU_AddItemList(kSword);
    MENU_AddItemList(kRiceBall);
    EXPECT_EQ(g_ShopItemIds, (std::vector<int32_t>{kSword, kRiceBall}));
    MENU_ClearItemList();
    EXPECT_TRUE(g_ShopItemIds.empty());
}

} // namespace
