/*
 * Follows a purchase from the stock list to the money and bag it changes. The stock is the global
 * g_ShopItemIds, which OpenShopList sorts in place and shows one row per id. Deciding a row opens
 * either a list of quantities or a message saying why nothing can be bought, and choosing a
 * quantity pays, delivers and returns to the shop. ShopRowText reads the same global by index, so
 * it can be tested without a window.
 */
#include "dungeon/menu/ShopList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/MenuWindows.h"
#include "engine/gui/GuiText.h"
#include "engine/gui/GuiWindow.h"
#include "platform/dinput/DInput.h"
#include "tests/dungeon/menu/TownListFixture.h"

namespace {

class ShopListTest : public TownListFixture {
protected:
    void SetUp() override
    {
        TownListFixture::SetUp();
        g_ShopItemIds.clear();
        // The purchase tests count on these prices; 100 for a rice ball, for example, makes 99 one
        // short.
        Kind(kRiceBall).price = 100;
        Kind(kSword).price = 1500;
        Kind(kCard).price = 7;
    }
    void TearDown() override
    {
        // The stock is global and would otherwise reach into whichever test runs next.
        g_ShopItemIds.clear();
        TownListFixture::TearDown();
    }
};

TEST_F(ShopListTest, FourteenRowsOfIdsInAscendingOrder)
{
    // The ids go in from 7000 down to 6981, so the order has to be reversed for the checks below
    // to hold.
    for (int32_t i = 0; i < 20; ++i) {
        const int32_t id = 7000 - i;
        g_BtData.items.push_back(FixtureItemInfo(id, 4, 0, 1, 0));
        g_BtData.items.back().price = 1;
        g_ShopItemIds.push_back(id);
    }
    GuiWindow* list = OpenShopList(nullptr, kItemListShop, -1, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 20);
    EXPECT_EQ(list->m_height, 14 * list->m_lineHeight) << "14 rows show";
    EXPECT_TRUE(std::is_sorted(g_ShopItemIds.begin(), g_ShopItemIds.end()));
    EXPECT_EQ(g_ShopItemIds.front(), 6981);
    // A row carries its index into the sorted stock, not the item's id.
    EXPECT_EQ(list->GetItem(19)->value, 19);
    EXPECT_NE(g_MenuInfoWindow, nullptr) << "the bag's fill beside it";
    EXPECT_EQ(GetFocusedGuiWindow(), list);
    CloseAllMenus();

    // An empty stock still opens a window, one line high, with a grey notice as its single row.
    g_ShopItemIds.clear();
    list = OpenShopList(nullptr, kItemListShop, -1, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"品切れ中です"}));
    EXPECT_EQ(list->m_height, list->m_lineHeight);
    EXPECT_EQ(list->GetItem(0)->color, kMenuGrey);
}

TEST_F(ShopListTest, RowTextPadsTheNameAndShowsPriceAndPiecesOwned)
{
    // The owned count adds up both entries, unidentified pieces included: 2 + 1 = 3.
    g_BtData.tools = {Item(kRiceBall, 2), Item(kRiceBall, 1, kItemUnidentified)};
    g_ShopItemIds = {kRiceBall, kSword, kCard};
    struct Case {
        int32_t index;
        const char* text;
    };
    // The name is filled to 18 bytes, the price is right-aligned in eight and the count in two.
    const Case cases[] = {
        {0, "  おにぎり　　　　　     100　　 3　"}, // 8 bytes: five wide blanks
        {1, "  刀　　　　　　　　    1500　　 0　"}, // 2 bytes: eight
        {2, "  札　　　　　　　　       7　　 0　"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ShopRowText(c.index), c.text) << c.index;
    g_BtData.items.push_back(FixtureItemInfo(7001, 4, 0, 1, 0));
    // The name shown for an item comes from the unit entry with the same id, so a copied unit is
    // renamed to serve item 7001.
    g_BtData.units.push_back(g_BtData.units[0]);
    g_BtData.units.back().id = 7001;
    std::strcpy(g_BtData.units.back().name, "ながいなまえの刀A");
    g_ShopItemIds = {7001};
    EXPECT_STREQ(ShopRowText(0), "  ながいなまえの刀A        0　　 0　") << "17 bytes: one narrow blank";
}

// The title shows whole, and each row shows its price and count whole with
// its name clear of the picture drawn at the row's left end.
TEST_F(ShopListTest, TitleAndRowsShowWholeBesideTheirPictures)
{
    g_BtData.items.push_back(FixtureItemInfo(7001, 4, 0, 1, 0));
    // Eight digits fill the price column completely, and together with the 18-byte name they make
    // the widest row.
    g_BtData.items.back().price = 99999999;
    g_BtData.units.push_back(g_BtData.units[0]);
    g_BtData.units.back().id = 7001;
    std::strcpy(g_BtData.units.back().name, "ながいなまえの刀Ａ"); // the 18 bytes a name is padded to
    // Four stacks of three give 12 pieces, so one row has a count of two digits.
    g_BtData.tools = {Item(kRiceBall, 3), Item(kRiceBall, 3), Item(kRiceBall, 3), Item(kRiceBall, 3)};
    g_ShopItemIds = {kRiceBall, kSword, 7001};
    GuiWindow* list = OpenShopList(nullptr, kItemListShop, -1, 0);
    ASSERT_NE(list, nullptr);
    const GuiWindow* title = FocusedMenu()->GetTitleWindow();
    ASSERT_NE(title, nullptr);
    EXPECT_LE(title->GetItem(0)->extent.right, title->m_clientRect.right - title->m_clientRect.left);

    // With a scale of 1 and a line height of 21 this is 9 + 10 - 9 + 8 = 18 pixels; the halving is
    // done in whole numbers.
    const double pictureRight = 9.0 * g_ScreenScale + list->m_lineHeight / 2 - 9 + 8.0 * g_ScreenScale;
    const LONG clientWidth = list->m_clientRect.right - list->m_clientRect.left;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const std::string text = list->GetItem(row)->text;
        SCOPED_TRACE(text);
        SIZE before{};
        // Measures just the narrow blanks before the name, which are what keeps it clear of the
        // picture.
        ASSERT_TRUE(MeasureGuiText(list->m_fontDesc, text.substr(0, text.find_first_not_of(' ')).c_str(), &before));
        EXPECT_GE(before.cx, pictureRight) << "the name starts right of the picture";
        SIZE shown{};
        // Cuts the row at its last wide blank, the one after the count, since that blank may run
        // out of the window unseen.
        ASSERT_TRUE(MeasureGuiText(list->m_fontDesc, text.substr(0, text.rfind("　")).c_str(), &shown));
        EXPECT_LE(shown.cx, clientWidth) << "the count shows whole";
    }
}

TEST_F(ShopListTest, BuyingOffersWhatRoomAndMoneyAllow)
{
    g_ShopItemIds = {kSword};
    // The money would buy five swords, but the bag holds six entries and three are taken, so the
    // offer stops at 3.
    g_BtData.money = 5 * 1500 + 20;
    g_BtData.tools = {Item(kRiceBall), Item(kRiceBall), Item(kRiceBall)}; // room for 3 swords
    OpenShopList(nullptr, kItemListShop, -1, 0);
    DecideRow(0);
    EXPECT_EQ(Rows(FocusedList()), (std::vector<std::string>{" 3個買う", " 2個買う", " 1個買う"}));
    // The quantities run downwards and the cursor starts on the last row, a single piece.
    EXPECT_EQ(FocusedList()->m_current, 2);
    FocusedList()->SetCursor(1);
    Press({DIK_RETURN});
    EXPECT_EQ(Pieces(g_BtData.tools, kSword), 2);
    // Two swords cost 3000, and 7520 - 3000 = 4520.
    EXPECT_EQ(g_BtData.money, 3 * 1500 + 20);
    ASSERT_NE(FocusedMenu(), nullptr);
    EXPECT_EQ(FocusedMenu()->kind, kItemListShop) << "back on the shop";
    EXPECT_EQ(Rows(FocusedList())[0], "  刀　　　　　　　　    1500　　 2　") << "the owned count follows";
    EXPECT_EQ(FocusedList()->GetItem(0)->color, kMenuWhite) << "the highlight is taken off";
}

// Five pieces at 100 use up the 500 exactly and fill one stack of three and one of two.
TEST_F(ShopListTest, PiecesBeyondOneStackAreAllDeliveredAndPaidFor)
{
    g_ShopItemIds = {kRiceBall}; // three to a stack
    g_BtData.money = 500;
    OpenShopList(nullptr, kItemListShop, -1, 0);
    DecideRow(0);
    ASSERT_EQ(Rows(FocusedList()).front(), " 5個買う");
    FocusedList()->SetCursor(0);
    Press({DIK_RETURN});
    EXPECT_EQ(Pieces(g_BtData.tools, kRiceBall), 5);
    EXPECT_EQ(g_BtData.tools.size(), 2u);
    EXPECT_EQ(g_BtData.money, 0);
}

TEST_F(ShopListTest, RefusalsLeaveMoneyAndBagAlone)
{
    struct Case {
        const char* name;
        int32_t money;
        std::vector<BtItem> bag;
        const char* message;
    };
    std::vector<BtItem> full(6, Item(kSword));
    std::vector<BtItem> unidentifiedRoomOnly = full;
    // This stack has space for two more, but identified goods from the shop do not join
    // unidentified pieces.
    unidentifiedRoomOnly[0] = Item(kRiceBall, 1, kItemUnidentified);
    const Case cases[] = {
        {"bag full", 1000, full, "道具袋がいっぱいです。"},
        {"room only on an unidentified stack", 1000, unidentifiedRoomOnly, "道具袋がいっぱいです。"},
        {"money short", 99, {}, "お金が足りません。"},
    };
    g_ShopItemIds = {kRiceBall};
    for (const Case& c : cases) {
        g_BtData.money = c.money;
        g_BtData.tools = c.bag;
        OpenShopList(nullptr, kItemListShop, -1, 0);
        DecideRow(0);
        EXPECT_EQ(Rows(FocusedList()), (std::vector<std::string>{c.message})) << c.name;
        // Looks at the last sound alone, because earlier steps may have played others.
        EXPECT_EQ(sounds.back(), "se003") << c.name;
        EXPECT_EQ(g_BtData.money, c.money) << c.name;
        EXPECT_EQ(g_BtData.tools.size(), c.bag.size()) << c.name;
        CloseAllMenus();
    }
}

} // namespace
