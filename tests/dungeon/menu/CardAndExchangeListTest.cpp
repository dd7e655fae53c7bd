/*
 * Checks the two lists that are opened over the bag: the one that picks a target for a card, and
 * the one that picks an item to exchange with the floor. Each test fills g_BtData, opens a list
 * over a menu chain, and reads which rows are refused. Deciding on an accepted row normally leaves
 * a command in g_MenuCommand and closes the chain. The town case instead works on the bag at once
 * and comes back to a list.
 */
#include "dungeon/menu/CardTargetList.h"
#include "dungeon/menu/ExchangeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuWindows.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/menu/FieldMenuFixture.h"

namespace {

class CardAndExchangeListTest : public FieldMenuFixture {
protected:
    void SetUp() override
    {
        FieldMenuFixture::SetUp();
        root = new MenuManager(nullptr);
        // The root needs a window of its own, since the lists under test are opened as children of
        // this menu.
        ASSERT_NE(root->OpenWindow(nullptr, 3, 7, 4, 2, nullptr, root, 0), nullptr);
    }

    static std::vector<bool> RefusedRows(const GuiWindow* list)
    {
        // One entry per row, in bag order, so the index here is also the bag index.
        std::vector<bool> out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out.push_back(Refused(list, i));
        return out;
    }

    MenuManager* root = nullptr;
};

TEST_F(CardAndExchangeListTest, EachCardListsTheEntriesItCanActOn)
{
    Carry(kSword, 1, kItemUnidentified);                   // 0: unidentified
    Wear(kArmour, kItemCursed);                            // 1: cursed and worn
    Carry(kRing, 1, kItemCursed);                          // 2: cursed, not worn
    g_BtData.tools.push_back(Item(kSword));                // 3: refinable
    g_BtData.tools.back().refine = 99;                     // 3: at the maximum
    Carry(kSword);                                         // 4: refinable
    const int32_t card = Carry(CARD_JUDG);                 // 5
    struct Case {
        int32_t id;
        const char* title;
        std::vector<bool> refused;
    };
    // The title counts the rows the card accepts, not the bag. Refining takes entries 0, 1 and 4,
    // so unidentified and cursed gear is accepted, while the ring, the sword at 99 and the card
    // itself are refused.
    const Case cases[] = {
        {CARD_JUDG, "鑑定　1/20", {false, true, true, true, true, true}},
        {CARD_DISCURSE, "解呪　1/20", {true, false, true, true, true, true}},
        {CARD_REFINE, "精錬　3/20", {false, false, true, true, false, true}},
    };
    for (const Case& c : cases) {
        // Only the id in the card's slot changes, so the three cards are tried on the same bag.
        g_BtData.tools[static_cast<size_t>(card)].id = c.id;
        GuiWindow* list = OpenCardTargetList(root, card);
        ASSERT_NE(list, nullptr) << c.id;
        MenuManager* menu = Newest();
        EXPECT_EQ(Rows(menu->GetTitleWindow()), (std::vector<std::string>{c.title}));
        EXPECT_EQ(RefusedRows(list), c.refused) << c.id;
        EXPECT_EQ(Rows(list)[4], "   刀") << "three blanks for the picture";
        EXPECT_EQ(menu->icons.size(), 6u) << "a picture slot per row";
        // Column 23 at 18 pixels each is 414.
        EXPECT_EQ(list->m_x, 23 * 18) << "a bag card";
        // Taken away before the next card, so that Newest finds the next list and only the root is
        // left for the count at the end.
        delete menu;
    }
    EXPECT_EQ(OpenCardTargetList(root, 0), nullptr) << "not a card";
    EXPECT_EQ(OpenCardTargetList(root, 99), nullptr) << "past the bag";
    EXPECT_EQ(OpenCardTargetList(root, -1), nullptr) << "nothing underfoot";
    EXPECT_EQ(g_MenuManagers.size(), 1u);
}

TEST_F(CardAndExchangeListTest, TheTargetMovesUpWhenTheCardsLastPieceGoesFirst)
{
    // Using the last piece empties the card's slot, and later entries move up by one. A card at 0
    // with one piece and row 2 chosen gives target 1. With two pieces the slot stays, and a card
    // below the target or underfoot moves nothing.
    struct Case {
        const char* what;
        int32_t cardIndex; // -1: the card lies underfoot
        int32_t pieces;
        int32_t row;
        int32_t target;
    };
    const Case cases[] = {
        {"last piece above the target", 0, 1, 2, 1},
        {"two pieces above the target", 0, 2, 2, 2},
        {"last piece below the target", 2, 1, 1, 1},
        {"last piece underfoot", -1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        // Bag and floor are rebuilt for each case: three swords, one of them replaced by the card
        // unless it lies underfoot. The bag has three rows either way.
        g_BtData.tools.clear();
        g_BtData.floorItem = BtItem{};
        for (int i = 0; i < 3; ++i)
            Carry(kSword);
        if (c.cardIndex >= 0)
            g_BtData.tools[static_cast<size_t>(c.cardIndex)] = Item(CARD_REFINE, c.pieces);
        else
            g_BtData.floorItem = Item(CARD_REFINE, c.pieces);
        // Deciding closes the whole chain, so from the second case on there is no root left to
        // open from.
        if (!IsAnyMenuOpen())
            root = new MenuManager(nullptr);
        GuiWindow* list = OpenCardTargetList(root, c.cardIndex);
        ASSERT_NE(list, nullptr) << c.what;
        // A card underfoot puts the list at column 13, a bag card at column 23.
        EXPECT_EQ(list->m_x, (c.cardIndex < 0 ? 13 : 23) * 18) << c.what;
        sounds.clear();
        Decide(list, c.row);
        EXPECT_EQ(sounds, (std::vector<std::string>{"se001"})) << c.what;
        EXPECT_EQ(g_MenuCommand.command, kMenuCommandUse) << c.what;
        EXPECT_EQ(g_MenuCommand.item, CARD_REFINE) << c.what;
        EXPECT_EQ(g_MenuCommand.index, c.cardIndex) << c.what;
        EXPECT_EQ(g_MenuCommand.target, c.target) << c.what;
        EXPECT_FALSE(IsAnyMenuOpen()) << c.what;
    }
}

TEST_F(CardAndExchangeListTest, RefiningInTownRaisesTheTargetAndUsesThePiece)
{
    const int32_t card = Carry(CARD_REFINE);
    const int32_t sword = Carry(kSword);
    // With kind 4 on the root and on the action menu, the decision is carried out on the bag at
    // once; no later turn has to pick up the command.
    root->kind = 4;
    auto* action = new MenuManager(root);
    action->kind = 4;
    GuiWindow* list = OpenCardTargetList(action, card);
    ASSERT_NE(list, nullptr);
    Decide(list, sword);
    // The card was at 0 and the sword at 1. Once the card is gone the sword is entry 0, which is
    // also the target left in the command.
    ASSERT_EQ(g_BtData.tools.size(), 1u) << "the card's last piece is used";
    EXPECT_EQ(g_BtData.tools[0].id, kSword);
    EXPECT_EQ(g_BtData.tools[0].refine, 1);
    EXPECT_EQ(g_MenuCommand.target, 0);
    // The target list and the action menu went; the town list is open again
    // at its place (one list, at the top of its chain) beside the status
    // window, with the refine message over it.
    const auto openLists = std::count_if(g_MenuManagers.begin(), g_MenuManagers.end(), [](const MenuManager* menu) {
        return menu->kind == 4 && menu->parent == nullptr;
    });
    EXPECT_EQ(openLists, 1);
    for (const MenuManager* menu : g_MenuManagers)
        if (menu->parent != nullptr)
            EXPECT_TRUE(menu->parent->kind == 4 && menu->parent->parent == nullptr)
                << "only the refine message stands over the list; no action menu or target list is left";
    EXPECT_NE(g_MenuStatusWindow, nullptr);
}

TEST_F(CardAndExchangeListTest, TheExchangeListOffersWhatMayBePutDown)
{
    Carry(kRiceBall);
    Wear(kSword);
    Carry(kRing);
    // With bit 0x4 cleared the ring is refused although it is not worn.
    g_BtData.tools.back().flags &= ~0x4u;
    Carry(kPotion, 1, kItemUnidentified);
    GuiWindow* list = OpenExchangeList(root);
    ASSERT_NE(list, nullptr);
    MenuManager* menu = Newest();
    // Unlike a card's title, this one counts the whole bag: four entries, two of them refused.
    EXPECT_EQ(Rows(menu->GetTitleWindow()), (std::vector<std::string>{"交換　4/20"}));
    EXPECT_EQ(RefusedRows(list), (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(list->m_x, 13 * 18);

    sounds.clear();
    Decide(list, 1);
    // A refused row plays no sound and leaves the menu open, so the same list can be used for the
    // next decision.
    EXPECT_TRUE(sounds.empty()) << "a worn item stays";
    Decide(list, 3);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandExchange);
    EXPECT_EQ(g_MenuCommand.item, kPotion);
    EXPECT_EQ(g_MenuCommand.index, 3);
    EXPECT_FALSE(IsAnyMenuOpen());
}

} // namespace
