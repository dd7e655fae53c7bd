/*
 * Drives the town's item lists through key presses: bag, sale, refining, deposit, storehouse and
 * deliveries. The tests fill the global bag, store or gifts, open a list of one kind, decide a row
 * or press a key, and check pieces, money, sounds and the focused menu. Lists of a filled bag
 * start with the tidy row, so their entries begin at row 1, while storehouse and delivery entries
 * begin at row 0. A transfer or sale builds the list again, so it is looked up through FocusedMenu
 * or FocusedList instead of an old pointer.
 */
#include "dungeon/menu/ItemList.h"

#include <gtest/gtest.h>

#include "dungeon/menu/ItemPrices.h"
#include "dungeon/menu/MenuWindows.h"
#include "engine/gui/GuiWindow.h"
#include "platform/dinput/DInput.h"
#include "tests/dungeon/menu/TownListFixture.h"

namespace {

class ItemListTest : public TownListFixture {
protected:
    void SetUp() override
    {
        TownListFixture::SetUp();
        // A sellable rice ball at price 10 brings half of it, 5 for each piece, which the money
        // cap test relies on.
        Kind(kRiceBall).flags |= kItemSellable;
        Kind(kRiceBall).price = 10;
    }

    // The town's root menu stands in for the list's parent.
    MenuManager* OpenList(int32_t kind)
    {
        MenuManager* list = OpenItemList(nullptr, kind, -1, 0);
        // An ASSERT cannot be used in a function that returns a value, so this only records the
        // failure; tests that go on to use the pointer assert it again.
        EXPECT_NE(list, nullptr);
        return list;
    }
    std::vector<uint32_t> Colours(const GuiWindow* window) const
    {
        std::vector<uint32_t> out;
        for (int i = 0; i < window->GetItemCount(); ++i)
            out.push_back(window->GetItem(i)->color);
        return out;
    }
    // The text of the message box or selector that opened last.
    std::vector<std::string> FocusedRows() const { return Rows(FocusedList()); }
    // Sums the bag, the storehouse and the deliveries, so a transfer between them must leave the
    // number unchanged, and a lost or doubled piece shows up.
    int32_t TotalPieces(int32_t id) const
    {
        return Pieces(g_BtData.tools, id) + Pieces(g_BtData.store, id) + Pieces(g_BtData.gifts, id);
    }
};

TEST_F(ItemListTest, TitlesRowsAndColoursByKind)
{
    g_BtData.tools = {Item(kRiceBall, 2), Item(kSword, 1, kItemEquipped10),
                      Item(kArmour, 1, kItemEquipped10 | kItemCursed)};
    g_BtData.store = {Item(kPotion)};
    constexpr uint32_t W = kMenuWhite;
    constexpr uint32_t G = kMenuGrey;
    struct Case {
        int32_t kind;
        const char* title;
        std::vector<std::string> rows;
        std::vector<uint32_t> colours;
    };
    // The same bag is coloured by what each list can do with it: the town bag marks worn items
    // yellow and the cursed one red, the sale leaves only the rice ball white, and refining only
    // the sword. The tidy row stays white in all three.
    const Case cases[] = {
        {kItemListTownBag, "道具　3/6", {"整頓", "   おにぎり x2", "   刀", "   鎧"},
         {W, W, kMenuEquippedYellow, kMenuCursedRed}},
        {kItemListSell, "道具　3/6", {"整頓", "   おにぎり x2", "   刀", "   鎧"}, {W, W, G, G}},
        {kItemListRefine, "道具　3/6", {"整頓", "   おにぎり x2", "   刀", "   鎧"}, {W, G, W, G}},
        {kItemListWithdraw, "倉庫　1/6", {"   薬"}, {W}},
        {kItemListDeliveries, "お届け物　0", {"何もありません"}, {G}},
    };
    for (const Case& c : cases) {
        MenuManager* list = OpenList(c.kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Rows(list->GetTitleWindow()), (std::vector<std::string>{c.title})) << c.kind;
        EXPECT_EQ(Rows(list->GetListWindow()), c.rows) << c.kind;
        EXPECT_EQ(Colours(list->GetListWindow()), c.colours) << c.kind;
        EXPECT_EQ(GetFocusedGuiWindow(), list->GetListWindow());
        CloseAllMenus();
    }

    g_BtData.tools.clear();
    g_BtData.store.clear();
    // With nothing to list, the single row is a caption whose value of -2 is no entry index, and
    // the deposit list drops its tidy row as well.
    for (const auto& [kind, caption] : {std::pair{kItemListDeposit, "何も持っていません"},
                                        std::pair{kItemListWithdraw, "何も入っていません"}}) {
        MenuManager* list = OpenList(kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Rows(list->GetListWindow()), (std::vector<std::string>{caption}));
        EXPECT_EQ(list->GetListWindow()->GetItem(0)->value, -2);
        EXPECT_EQ(list->balloon, nullptr) << "no entries, no help";
        CloseAllMenus();
    }
}

TEST_F(ItemListTest, DepositMovesOnePieceOrWithCtrlAsManyAsFit)
{
    struct Case {
        const char* name;
        int32_t maxStore;
        std::vector<BtItem> store;
        bool ctrl;
        int32_t storedAfter;
    };
    // In the third case the storehouse may hold one stack and already has 2 pieces in it. A stack
    // takes 3, so a single piece moves and 2 stay in the bag, even with Ctrl held.
    const Case cases[] = {
        {"one piece", 6, {}, false, 1},
        {"Ctrl: the whole stack", 6, {}, true, 3},
        {"Ctrl: what the last stack takes", 1, {Item(kRiceBall, 2)}, true, 3},
    };
    for (const Case& c : cases) {
        g_BtData.maxStore = c.maxStore;
        g_BtData.store = c.store;
        g_BtData.tools = {Item(kRiceBall, 3)};
        OpenList(kItemListDeposit);
        DecideRow(1, c.ctrl ? std::vector<BYTE>{DIK_LCONTROL} : std::vector<BYTE>{});
        EXPECT_EQ(Pieces(g_BtData.store, kRiceBall), c.storedAfter) << c.name;
        // Pieces stored beforehand count too: 3 + 2 = 5 in the third case.
        EXPECT_EQ(TotalPieces(kRiceBall), 3 + Pieces(c.store, kRiceBall)) << c.name;
        ASSERT_NE(FocusedMenu(), nullptr) << c.name;
        EXPECT_EQ(FocusedMenu()->kind, kItemListDeposit) << "the list is built again: " << c.name;
        EXPECT_EQ(sounds.back(), "se001");
        CloseAllMenus();
    }
}

TEST_F(ItemListTest, DepositingAWornItemTakesItsMarksOff)
{
    g_BtData.tools = {Item(kSword, 1, kItemEquipped10)};
    // Recalculated first, so that the attack read next includes the sword; without it the drop
    // after the deposit could not be seen.
    g_BtData.RecalcPlayerStatus(kPlayerRace);
    const double worn = Stat(g_BtData.player, kStatAttack);
    OpenList(kItemListDeposit);
    DecideRow(1);
    ASSERT_EQ(g_BtData.store.size(), 1u);
    EXPECT_FALSE(g_BtData.store[0].Has(kItemEquipMarks));
    EXPECT_TRUE(g_BtData.tools.empty());
    EXPECT_LT(Stat(g_BtData.player, kStatAttack), worn) << "the status was recalculated";
    EXPECT_NE(g_MenuStatusWindow, nullptr);
}

// The bag adds onto identified stacks only: room on an unidentified one must
// not let pieces leave the storehouse or the deliveries.
TEST_F(ItemListTest, NoTransferLosesAPiece)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool identifiedStack; // an identified stack of one beside the unidentified one
        int32_t bagAfter;     // identified pieces
        const char* message;
    };
    const Case cases[] = {
        {"withdraw onto an unidentified stack only", kItemListWithdraw, false, 0, "道具袋がいっぱいです。"},
        {"withdraw fills the identified stack", kItemListWithdraw, true, 3, nullptr},
        {"deliveries onto an unidentified stack only", kItemListDeliveries, false, 0, "道具袋がいっぱいです。"},
        {"deliveries fill the identified stack", kItemListDeliveries, true, 3, nullptr},
    };
    for (const Case& c : cases) {
        // Six entries fill the bag, so pieces can only join a stack. Beside an identified stack of
        // 1, two of the three pieces fit, making 3, and one stays behind; with the unidentified
        // stack alone, none moves.
        g_BtData.tools = {Item(kRiceBall, 1, kItemUnidentified), Item(kSword), Item(kSword), Item(kSword),
                          Item(kSword), c.identifiedStack ? Item(kRiceBall, 1) : Item(kSword)};
        // Store and gifts are both filled, so one set-up serves either list kind, and the total
        // also covers the one the list does not touch.
        g_BtData.store = {Item(kRiceBall, 3)};
        g_BtData.gifts = {Item(kRiceBall, 3)};
        const int32_t total = TotalPieces(kRiceBall);
        OpenList(c.kind);
        // The right Ctrl key asks for as many pieces as fit, as the left one does in the deposit
        // test.
        DecideRow(0, {DIK_RCONTROL});
        EXPECT_EQ(TotalPieces(kRiceBall), total) << c.name;
        int32_t identified = 0;
        // Counting identified pieces only keeps the one in the unidentified stack from hiding a
        // wrong merge.
        for (const BtItem& item : g_BtData.tools)
            identified += item.id == kRiceBall && !item.IsUnidentified() ? item.count : 0;
        EXPECT_EQ(identified, c.bagAfter) << c.name;
        if (c.message != nullptr) {
            EXPECT_EQ(FocusedRows(), (std::vector<std::string>{c.message})) << c.name;
            EXPECT_EQ(sounds.back(), "se003");
        }
        CloseAllMenus();
    }
}

TEST_F(ItemListTest, SellingNearTheMoneyCapIsLimitedOrRefused)
{
    g_BtData.tools = {Item(kRiceBall, 3)}; // 5 a piece
    // Room for 9 at 5 a piece lets one through, as 5 fits and 10 does not. That sale leaves room
    // for 4, so the second attempt is refused.
    g_BtData.money = kMoneyCap - 9;
    OpenList(kItemListSell);
    DecideRow(1);
    EXPECT_EQ(FocusedRows(), (std::vector<std::string>{" 1個売る"})) << "two pieces would pass the cap";
    Press({DIK_RETURN});
    EXPECT_EQ(g_BtData.money, kMoneyCap - 4);
    EXPECT_EQ(Pieces(g_BtData.tools, kRiceBall), 2);
    ASSERT_NE(FocusedMenu(), nullptr);
    EXPECT_EQ(FocusedMenu()->kind, kItemListSell) << "the list is built again";

    sounds.clear();
    // The focused list is the rebuilt one, and with the sounds just cleared the refusal must be
    // the only sound.
    DecideRow(1);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se003"})) << "not even one piece fits";
    EXPECT_EQ(FocusedMenu()->kind, kItemListSell) << "nothing opened";
    EXPECT_EQ(g_BtData.money, kMoneyCap - 4);
    EXPECT_EQ(Pieces(g_BtData.tools, kRiceBall), 2);
}

TEST_F(ItemListTest, SellingCountsDownFromTheStack)
{
    Kind(kCard).flags |= kItemSellable;
    Kind(kCard).price = 40; // 20 a card
    g_BtData.tools = {Item(kCard, 3), Item(kRiceBall, 3)};
    g_BtData.money = 100;
    OpenList(kItemListSell);
    DecideRow(1);
    EXPECT_EQ(FocusedRows(), (std::vector<std::string>{" 3枚売る", " 2枚売る", " 1枚売る"}));
    EXPECT_EQ(FocusedList()->m_current, 2) << "the cursor starts on one";
    // The middle row sells two cards: 100 + 2 x 20 = 140, and one of the three remains.
    FocusedList()->SetCursor(1);
    Press({DIK_RETURN});
    EXPECT_EQ(g_BtData.money, 140);
    EXPECT_EQ(Pieces(g_BtData.tools, kCard), 1);
}

TEST_F(ItemListTest, RefiningOffersWhatMoneyAndMaximumAllow)
{
    Kind(kSword).refine = 3;
    BtItem sword = Item(kSword);
    g_BtData.tools = {sword};
    struct Case {
        const char* name;
        int32_t money;
        int32_t refine;
        std::vector<std::string> rows;
    };
    // The step from refine r costs (r + 1) x 100. Money of 300 pays exactly for the first two, 100
    // + 200; from refine 1 with a maximum of 3 two steps remain however much money there is; 99
    // does not pay for the first.
    const Case cases[] = {
        {"money for two of three steps", 300, 0, {" 2鍛える", " 1鍛える"}},
        {"the maximum stops it", 100000, 1, {" 2鍛える", " 1鍛える"}},
        {"not even one step", 99, 0, {"お金が足りません。"}},
        {"at the maximum", 100000, 3, {"これ以上鍛えれません。"}},
    };
    for (const Case& c : cases) {
        g_BtData.money = c.money;
        g_BtData.tools[0].refine = c.refine;
        OpenList(kItemListRefine);
        DecideRow(1);
        EXPECT_EQ(FocusedRows(), c.rows) << c.name;
        CloseAllMenus();
    }

    g_BtData.money = 1000;
    g_BtData.tools[0].refine = 0;
    OpenList(kItemListRefine);
    DecideRow(1);
    // The top row is the largest offer, here all three steps, which takes 600 and leaves 400.
    FocusedList()->SetCursor(0);
    Press({DIK_RETURN});
    EXPECT_EQ(g_BtData.tools[0].refine, 3);
    EXPECT_EQ(g_BtData.money, 1000 - 100 - 200 - 300);
}

TEST_F(ItemListTest, AHeldDecideRepeatsAfterTheDelayOncePerInterval)
{
    // These times and the step of 0.125 are exact in binary, so their sums meet the limits exactly
    // and no repeat slips by a frame through rounding.
    m_input.keyRepeatDelay = 0.5;
    m_input.keyRepeatInterval = 0.25;
    g_BtData.store = {Item(kRiceBall, 3), Item(kRiceBall, 3)};
    OpenList(kItemListWithdraw);
    // A frame without keys comes first, so that the next one counts as a new press and not as a
    // key already held.
    Frame();
    const double step = 0.125;
    Frame({DIK_RETURN}, step);
    EXPECT_EQ(Pieces(g_BtData.tools, kRiceBall), 1) << "the press";
    // Held time grows by 0.125 a frame: the first repeat comes at 0.5, in frame 4, and then one
    // every 0.25, in frames 6 and 8. The first stored stack holds 3, so the fourth piece needs the
    // second stack.
    const int expected[] = {1, 1, 1, 2, 2, 3, 3, 4};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        Frame({DIK_RETURN}, step);
        EXPECT_EQ(Pieces(g_BtData.tools, kRiceBall), expected[frame]) << "held frame " << frame + 1;
    }
    // Two frames of 0.125 make a full interval, so a repeat that went on after the release would
    // show in the count.
    Frame({}, step);
    Frame({}, step);
    EXPECT_EQ(Pieces(g_BtData.tools, kRiceBall), 4) << "let go";
    EXPECT_EQ(TotalPieces(kRiceBall), 6);
}

TEST_F(ItemListTest, DigitKeysSetAndClearShortcuts)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t slot5;
        BYTE key;
        int32_t slot3After;
        int32_t slot5After;
        const char* sound;
    };
    // A slot holds an item id, with 0 for empty, and the item does not stay in two slots: setting
    // it in slot 3 empties slot 5. The digit of the slot it already has takes it out, with a
    // different sound.
    const Case cases[] = {
        {"into an empty slot", 0, 0, DIK_3, kSword, 0, "se001"},
        {"moved from another slot", 0, kSword, DIK_3, kSword, 0, "se001"},
        {"taken out of its own slot", 0, kSword, DIK_5, 0, 0, "se002"},
        {"unidentified: refused", kItemUnidentified, 0, DIK_3, 0, 0, "se003"},
    };
    for (const Case& c : cases) {
        g_BtData.tools = {Item(kSword, 1, c.flags)};
        // The shortcuts are global, so the slots are emptied before the case sets its own;
        // otherwise the last case's slot 3 would still be filled.
        std::fill(std::begin(g_BtData.shortcuts), std::end(g_BtData.shortcuts), 0);
        g_BtData.shortcuts[5] = c.slot5;
        OpenList(kItemListTownBag);
        FocusedList()->SetCursor(1);
        Press({c.key});
        EXPECT_EQ(g_BtData.shortcuts[3], c.slot3After) << c.name;
        EXPECT_EQ(g_BtData.shortcuts[5], c.slot5After) << c.name;
        EXPECT_EQ(sounds.back(), c.sound) << c.name;
        CloseAllMenus();
    }
    g_BtData.tools = {Item(kRiceBall)};
    OpenList(kItemListTownBag);
    FocusedList()->SetCursor(1);
    Press({DIK_3});
    EXPECT_EQ(sounds.back(), "se003") << "neither usable, throwable nor wearable";
}

TEST_F(ItemListTest, TheTidyRowSortsAndOpensAtTheTop)
{
    // The two stacks of 1 merge into one of 2 and the sword moves ahead of them, so three entries
    // end as two below the tidy row.
    g_BtData.tools = {Item(kRiceBall, 1), Item(kSword), Item(kRiceBall, 1)};
    OpenList(kItemListTownBag);
    DecideRow(0);
    ASSERT_NE(FocusedMenu(), nullptr);
    EXPECT_EQ(Rows(FocusedList()), (std::vector<std::string>{"整頓", "   刀", "   おにぎり x2"}));
    EXPECT_EQ(FocusedList()->m_current, 0);
}

} // namespace
