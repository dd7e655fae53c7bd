/*
 * Checks which rows the item action menu offers, which of them are refused, and what a decision
 * leaves behind. The tests put entries in the global bag or fill the floor slot, then open the
 * menu on top of a root menu. A bag index selects a bag entry, while -1 selects what the floor
 * slot holds. In the field a decision records a command in g_MenuCommand and closes the menus; in
 * town, kind 4, the menu acts at once or asks for a target.
 */
#include "dungeon/menu/ItemActionMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/menu/CardTargetList.h"
#include "dungeon/menu/FloorSlot.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/unit/BattleUnit.h"
#include "script/ScriptConstants.h"
#include "tests/dungeon/menu/FieldMenuFixture.h"

namespace {

// Starts each test with a root menu of one row already open, since the action menu is opened with
// it as parent. The root is allocated with new and not deleted here; the base tear-down closes the
// menus that are still open.
class ItemActionMenuTest : public FieldMenuFixture {
protected:
    void SetUp() override
    {
        FieldMenuFixture::SetUp();
        root = new MenuManager(nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
        // root window.
        ASSERT_NE(root->OpenWindow(nullptr, 3, 7, 4, 2, nullptr, root, 0), nullptr);
        ListOf(root)->AddItem({0, "row", kMenuWhite});
    }

    // The rows as "text" or "text (refused)".
    static std::vector<std::string> Judged(const GuiWindow* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out.push_back(std::string(list->GetItem(i)->text) + (Refused(list, i) ? " (refused)" : ""));
        return out;
    }

    MenuManager* root = nullptr;
};

TEST_F(ItemActionMenuTest, BagItemRowsByWhatTheItemAllows)
{
    SpawnPlayer();
    struct Case {
        const char* what;
        int32_t id;
        uint32_t flags;
        bool mio, sailor, silenced, canPut;
        std::vector<std::string> rows;
    };
    // The two food cases differ in the entry's 0x2 bit and in canPut, and with both gone the throw
    // and put rows turn refused. The plain sword cases step through the wear marks: unworn it can
    // be equipped, worn by the active character it can be taken off, and a curse refuses that. In
    // all three worn cases putting it down is refused.
    const Case cases[] = {
        {"food", kRiceBall, 0x1 | 0x2, false, false, false, true, {"使う", "投げる", "置く"}},
        {"food where nothing may be put", kRiceBall, 0x1, false, false, false, false,
         {"使う", "投げる (refused)", "置く (refused)"}},
        {"a card while silenced", kCard, 0x1, false, false, true, true, {"使う (refused)", "投げる (refused)", "置く"}},
        {"an attack card in the armour", CARD_FIRE, 0, true, false, false, true,
         {"使う (refused)", "投げる (refused)", "置く"}},
        {"an appraisal card in the armour", CARD_JUDG, 0, true, false, false, true,
         {"使う", "投げる (refused)", "置く"}},
        {"a sword", kSword, 0, false, false, false, true, {"装備", "投げる (refused)", "置く"}},
        {"a sword worn by another", kSword, kItemEquipped20, false, false, false, true,
         {"装備 (refused)", "投げる (refused)", "置く (refused)"}},
        {"a sword worn", kSword, kItemEquipped10, false, false, false, true,
         {"はずす", "投げる (refused)", "置く (refused)"}},
        {"a cursed sword worn", kSword, kItemEquipped10 | kItemCursed, false, false, false, true,
         {"はずす (refused)", "投げる (refused)", "置く (refused)"}},
        {"the costume sword with the sailor armour", SWORD_MIO, 0, false, true, false, true,
         {"装備 (refused)", "投げる", "置く"}},
        {"a potion nobody may wear or use", kPotion, 0, false, false, false, true, {"使う (refused)", "投げる (refused)", "置く"}},
    };
    for (const Case& c : cases) {
        // With the bag emptied, the item lands at index 0, or at 1 behind the costume armour when
        // one is worn. Silence and the put permission are set again for each case too, so nothing
        // carries over from the one before.
        g_BtData.tools.clear();
        if (c.mio)
            Wear(ARMOR_MIO);
        if (c.sailor)
            Wear(ARMOR_SAILOR_K);
        const int32_t index = Carry(c.id, 1, c.flags);
        g_PlayerUnit->SetCounter(kCounterSilence, c.silenced ? 1 : 0);
        // Nothing lies underfoot; only the third argument matters here, and false refuses the put
        // row.
        FillFloorSlot(nullptr, nullptr, c.canPut);
        GuiWindow* list = OpenItemActionMenu(0, root, index, 0);
        ASSERT_NE(list, nullptr) << c.what;
        EXPECT_EQ(Judged(list), c.rows) << c.what;
        EXPECT_EQ(g_MenuCommand.item, c.id) << c.what;
        EXPECT_EQ(g_MenuCommand.index, index) << c.what;
        EXPECT_EQ(list->m_x, 18 * 18) << c.what;
        // Removes the action menu and leaves the root open for the next case.
        delete Newest();
    }
}

TEST_F(ItemActionMenuTest, ACursedWornArmourKeepsAnotherFromBeingPutOn)
{
    // The curse on the worn armour is what refuses the first row of the other piece, which is
    // carried with no flags of its own.
    Wear(kArmour, kItemCursed);
    const int32_t other = Carry(kOldArmour);
    GuiWindow* list = OpenItemActionMenu(0, root, other, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Judged(list)[0], "装備 (refused)");
}

TEST_F(ItemActionMenuTest, TheFloorItemCanBePickedUpOrExchanged)
{
    CBattleUnit* sword = CreateBattleUnit(kSword);
    ASSERT_NE(sword, nullptr);
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t bagEntries;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"an empty bag", 0, 0, {"装備 (refused)", "投げる (refused)", "拾う", "交換 (refused)"}},
        {"a full bag", 0, 20, {"装備 (refused)", "投げる (refused)", "拾う (refused)", "交換"}},
        {"unidentified into a bag with room", kItemUnidentified, 19,
         {"装備 (refused)", "投げる (refused)", "拾う", "交換"}},
        {"unidentified into a full bag", kItemUnidentified, 20,
         {"装備 (refused)", "投げる (refused)", "拾う (refused)", "交換"}},
    };
    for (const Case& c : cases) {
        // The bag is filled with rings rather than swords, so only the number of entries matters;
        // 20 is the fixture's maxTool. With 0 entries there is nothing to exchange, with 19 both
        // picking up and exchanging are open, and with 20 only the exchange is left.
        g_BtData.tools.assign(static_cast<size_t>(c.bagEntries), Item(kRing));
        sword->InitItem(c.flags, 0, 1);
        FillFloorSlot(sword, nullptr, false);
        // The first argument is a row, here 2, which places the title at 2 + 7 = 9 rows of 21.
        GuiWindow* list = OpenItemActionMenu(2, root, -1, 0);
        ASSERT_NE(list, nullptr) << c.what;
        EXPECT_EQ(Judged(list), c.rows) << c.what;
        EXPECT_EQ(g_MenuCommand.index, -1) << c.what;
        EXPECT_EQ(list->m_x, 8 * 18) << c.what;
        MenuManager* menu = Newest();
        EXPECT_EQ(menu->GetTitleWindow()->m_y, 9 * 21) << "row + 7";
        delete menu;
    }
}

TEST_F(ItemActionMenuTest, AnObjectUnderfootIsTouched)
{
    CBattleUnit* trap = CreateBattleUnit(8010);
    ASSERT_NE(trap, nullptr);
    FillFloorSlot(nullptr, trap, false);
    // Row 20 would put the title at 20 + 7 = 27, so this opening reaches the limit of 15.
    GuiWindow* list = OpenItemActionMenu(20, root, -1, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Judged(list), (std::vector<std::string>{"さわる"}));
    EXPECT_EQ(Rows(Newest()->GetTitleWindow()), (std::vector<std::string>{"落とし穴"}));
    EXPECT_EQ(Newest()->GetTitleWindow()->m_y, 15 * 21) << "at most row 15";
    EXPECT_EQ(list->m_width, 4 * 18) << "at least 4 columns";
    EXPECT_EQ(g_MenuCommand.item, 8010);
    EXPECT_EQ(g_MenuCommand.index, -1);
    // The decision closes the root along with the touch menu, so the old pointer must not be used
    // again and a new root is made below.
    Decide(list, 0);
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandTouch);
    EXPECT_FALSE(IsAnyMenuOpen());

    FillFloorSlot(nullptr, nullptr, false);
    root = new MenuManager(nullptr);
    EXPECT_EQ(OpenItemActionMenu(0, root, -1, 0), nullptr) << "nothing underfoot";
    EXPECT_EQ(OpenItemActionMenu(0, root, 5, 0), nullptr) << "past the bag";
    // Only the new root is counted: an opening that returns null leaves no manager in the chain.
    EXPECT_EQ(g_MenuManagers.size(), 1u);
}

// An object's name may fill its 40-byte field with no NUL: the menu's title
// shows the 40 bytes and nothing of the field after it.
TEST_F(ItemActionMenuTest, AFullFortyByteNameTitlesTheTouchMenu)
{
    const std::string full(sizeof(UNITINFO::name), 'N');
    // The lookup hands out a const pointer, so the cast is needed to change the record in place
    // inside g_BtData. Exactly 40 bytes are then copied, with no NUL.
    UNITINFO& info = *const_cast<UNITINFO*>(g_BtData.FindUnitInfo(8010));
    std::memcpy(info.name, full.data(), full.size());
    // Text in this field makes an overrun visible, as the title would then read more than the 40
    // letters.
    std::memcpy(info.spriteName, "TAIL", 5);
    CBattleUnit* trap = CreateBattleUnit(8010);
    ASSERT_NE(trap, nullptr);
    FillFloorSlot(nullptr, trap, false);
    GuiWindow* list = OpenItemActionMenu(0, root, -1, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(Newest()->GetTitleWindow()), (std::vector<std::string>{full}));
    // The 40 bytes give 40 / 2 = 20 columns of 18.
    EXPECT_EQ(list->m_width, 20 * 18) << "one column for two bytes";
}

TEST_F(ItemActionMenuTest, DecisionsLeaveTheirCommand)
{
    FillFloorSlot(nullptr, nullptr, true);
    struct Case {
        int32_t row;
        int32_t command;
    };
    for (const Case& c : {Case{0, kMenuCommandUse}, Case{1, kMenuCommandThrow}, Case{2, kMenuCommandPut}}) {
        g_BtData.tools.clear();
        Carry(kRing);
        // The ring takes index 0, so the rice ball sits at 1, and a command that recorded the
        // first entry would fail the checks.
        const int32_t index = Carry(kRiceBall, 1, 0x1 | 0x2);
        // A decision closes every menu, the root included, so from the second case on a new root
        // is needed.
        if (!IsAnyMenuOpen()) {
            root = new MenuManager(nullptr);
            root->OpenWindow(nullptr, 3, 7, 4, 2, nullptr, root, 0);
        }
        GuiWindow* list = OpenItemActionMenu(1, root, index, 0);
        ASSERT_NE(list, nullptr);
        // Cleared after the opening, so that only the decision's own sound is compared.
        sounds.clear();
        Decide(list, c.row);
        EXPECT_EQ(sounds, (std::vector<std::string>{"se001"}));
        EXPECT_EQ(g_MenuCommand.command, c.command);
        EXPECT_EQ(g_MenuCommand.item, kRiceBall);
        EXPECT_EQ(g_MenuCommand.index, index);
        EXPECT_FALSE(IsAnyMenuOpen());
    }
}

TEST_F(ItemActionMenuTest, InTownOnlyTheFirstRowAndOnlyTheRefiningCardIsUsed)
{
    const int32_t sword = Carry(kSword);
    const int32_t refine = Carry(CARD_REFINE);
    const int32_t judge = Carry(CARD_JUDG);
    // Kind 4, on the root and as the last argument below, makes this the town's menu, which offers
    // the first row only.
    root->kind = 4;
    struct Case {
        int32_t index;
        const char* row;
    };
    for (const Case& c : {Case{sword, "装備"}, Case{refine, "使う"}, Case{judge, "使う (refused)"}}) {
        GuiWindow* list = OpenItemActionMenu(0, root, c.index, 4);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Judged(list), (std::vector<std::string>{c.row}));
        delete Newest();
    }

    GuiWindow* list = OpenItemActionMenu(0, root, refine, 4);
    ASSERT_NE(list, nullptr);
    Decide(list, 0);
    MenuManager* targets = Newest();
    ASSERT_NE(ListOf(targets), list) << "the refining card asks for its target";
    // Of the three bag entries only one is counted as a target; 20 equals the fixture's maxTool.
    EXPECT_EQ(Rows(targets->GetTitleWindow()), (std::vector<std::string>{"精錬　1/20"}));
}

TEST_F(ItemActionMenuTest, EquippingInTownTakesTheCurseAway)
{
    // The curse is set on the item kind before the entry is made, while Carry passes no flags of
    // its own.
    Kind(kArmour).flags |= kItemCursed;
    const int32_t armour = Carry(kArmour);
    root->kind = 4;
    GuiWindow* list = OpenItemActionMenu(0, root, armour, 4);
    ASSERT_NE(list, nullptr);
    Decide(list, 0);
    // Town changes the bag entry itself, so the result is read back from the bag and not from the
    // menu command.
    const BtItem& worn = g_BtData.tools[static_cast<size_t>(armour)];
    EXPECT_TRUE(worn.Has(kItemEquipped10));
    EXPECT_FALSE(worn.Has(kItemCursed));
    EXPECT_EQ(g_MenuCommand.command, kMenuCommandNone) << "town acts at once";
    EXPECT_NE(g_MenuStatusWindow, nullptr) << "reopened with the new status";
}

} // namespace
