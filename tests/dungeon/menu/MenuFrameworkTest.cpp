/*
 * Exercises the menu base that the concrete menus are built on. A MenuManager enters
 * g_MenuManagers when constructed, opens a list window with an optional title window behind it,
 * and takes both windows and its list entry away when deleted. The info, status and log menus are
 * also reachable through global side pointers, which have to be cleared when their menus go. Since
 * windows can disappear before the code that refers to them, the tests hold a GuiWindowRef and ask
 * IsAlive instead of touching an old pointer.
 */
#include "dungeon/menu/MenuManager.h"

#include <gtest/gtest.h>

#include "dungeon/input/ShortcutKey.h"
#include "dungeon/menu/MenuGrid.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/RowPictures.h"
#include "engine/gui/GuiState.h"
#include "platform/dinput/DInput.h"
#include "tests/dungeon/menu/MenuFixture.h"
#include "tests/support/OneBlockWindowPool.h"

namespace {

using MenuFrameworkTest = MenuFixture;

// Pins the grid arithmetic at a scale where it has fractions, for a titled root menu and an
// untitled child.
TEST_F(MenuFrameworkTest, WindowsSitOnTheGridWithTheTitleBehindTheList)
{
    // The layout starts at x = 60 and a column is 18 x 1.5 = 27 pixels, so column 2 lies at 60 +
    // 54 and ten columns are 270 wide.
    LayoutScope scaled(1.5, {60, 0, 1260, 900});
    auto* menu = new MenuManager(nullptr);
    GuiWindow* list = menu->OpenWindow("道具", 2, 3, 10, 4, nullptr, menu, GUIWND_WRAP);
    ASSERT_NE(list, nullptr);
    const int32_t row = 32; // trunc(21.6 x 1.5)
    GuiWindow* title = menu->GetTitleWindow();
    ASSERT_NE(title, nullptr);
    // The refs are taken while the windows live; after the deletes below the plain pointers may no
    // longer be followed.
    const GuiWindowRef listRef(list);
    const GuiWindowRef titleRef(title);
    EXPECT_EQ(title->m_x, 60 + 54);
    EXPECT_EQ(title->m_y, 3 * row);
    EXPECT_EQ(title->m_width, 270);
    // The list ends at 137 + 4 x 32 = 265; nine pixels more make 274, and less the title's top of
    // 96 that leaves 178.
    EXPECT_EQ(title->m_height, 178) << "to a quarter row (9 pixels) below the list's last row";
    EXPECT_EQ(title->m_lineHeight, row);
    EXPECT_TRUE(title->HasFlag(GUIWND_NOCURSOR));
    EXPECT_EQ(Rows(title), (std::vector<std::string>{"道具"}));
    EXPECT_EQ(title->GetItem(0)->color, kMenuTitleGreen);

    EXPECT_EQ(list->m_x, 60 + 54);
    // The title takes the row the caller asked for, so the list begins one and a quarter rows
    // lower, at 3 + 1.25 = 4.25.
    EXPECT_EQ(list->m_y, 137) << "trunc(32.4 x 4.25)";
    EXPECT_EQ(list->m_height, 4 * row);
    EXPECT_TRUE(list->HasFlag(GUIWND_WRAP | GUIWND_NOARROWS | GUIWND_NOFRAME | GUIWND_NOBACKGROUND));
    EXPECT_FALSE(list->HasFlag(GUIWND_MODAL)) << "a root menu";
    EXPECT_EQ(list->m_fontDesc.lfHeight, 27);
    EXPECT_EQ(list->m_fontDesc.lfWeight, 700);
    EXPECT_EQ(title->m_fontDesc.lfHeight, 27);

    // Without a title the list sits on the requested row itself, with no offset, and having a
    // parent makes it modal.
    auto* child = new MenuManager(menu);
    GuiWindow* childList = child->OpenWindow(nullptr, 5, 6, 3, 2, nullptr, child, 0);
    ASSERT_NE(childList, nullptr);
    const GuiWindowRef childRef(childList);
    EXPECT_EQ(child->GetTitleWindow(), nullptr);
    EXPECT_EQ(childList->m_x, 60 + 135) << "trunc(5 x 18 x 1.5)";
    EXPECT_EQ(childList->m_y, 6 * row);
    EXPECT_TRUE(childList->HasFlag(GUIWND_MODAL)) << "a child";
    EXPECT_EQ(g_MenuManagers, (MenuManagerList{menu, child}));
    EXPECT_TRUE(IsAnyMenuOpen());

    // The child goes before the menu it names as its parent; each delete is then checked to have
    // taken that menu's own windows.
    delete child;
    EXPECT_FALSE(GuiWindow::IsAlive(childRef));
    delete menu;
    EXPECT_FALSE(GuiWindow::IsAlive(listRef));
    EXPECT_FALSE(GuiWindow::IsAlive(titleRef));
    EXPECT_FALSE(IsAnyMenuOpen());
}

// A menu's list window goes without the menu, and another window is built
// where it was freed: the menu neither writes to, focuses nor destroys that
// one.
TEST_F(MenuFrameworkTest, AWindowBuiltWhereAMenusListWasFreedIsNotTheMenus)
{
    // The pool hands the freed block to the next window, so the new window has the address of the
    // old list and a comparison of plain pointers could not tell them apart.
    const OneBlockWindowPool pool;
    auto* menu = new MenuManager(nullptr);
    GuiWindow* list = menu->OpenWindow(nullptr, 1, 1, 8, 3, nullptr, menu, 0);
    ASSERT_TRUE(OneBlockWindowPool::Holds(list));
    DestroyGuiWindow(list);
    GuiWindow* other = MakeWindow(&Recorder(), {"other"});
    ASSERT_TRUE(OneBlockWindowPool::Holds(other));
    const GuiWindowRef otherRef(other);

    // From here on the menu has no list: writing a row, restoring and deleting must all pass over
    // the window now at that address.
    EXPECT_EQ(menu->GetListWindow(), nullptr);
    menu->SetRowText(0, "changed");
    EXPECT_STREQ(other->GetItem(0)->text, "other");
    menu->Restore();
    EXPECT_NE(GetFocusedGuiWindow(), other);
    delete menu;
    EXPECT_TRUE(GuiWindow::IsAlive(otherRef)) << "the menu destroyed a window not its own";
}

// Deciding and cancelling close the message alike and differ in the sound alone, so both run
// through the same checks.
TEST_F(MenuFrameworkTest, CancellingAMessageRestoresTheParentsRowAndFocus)
{
    for (const bool decide : {false, true}) {
        auto* menu = new MenuManager(nullptr);
        GuiWindow* list = menu->OpenWindow(nullptr, 1, 1, 8, 3, nullptr, menu, 0);
        ASSERT_NE(list, nullptr);
        // A colour unlike the menu's usual white shows that the row gets back the colour it had
        // before the highlight, not a default.
        list->AddItem({0, "use", 0xFF123456});
        list->AddItem({0, "throw", kMenuWhite});
        list->SetFocus();
        menu->HighlightRow(list->GetItem(0));
        EXPECT_EQ(list->GetItem(0)->color, kMenuHighlight);

        GuiWindow* message = OpenMenuMessage("使えません。", menu, 4, 5);
        ASSERT_NE(message, nullptr);
        const GuiWindowRef messageRef(message);
        EXPECT_EQ(GetFocusedGuiWindow(), message);
        // Six two-byte characters are 12 bytes, hence 6 columns of 18 pixels, 108 in all.
        EXPECT_EQ(message->m_width, 6 * 18) << "half the text's bytes in columns";
        EXPECT_TRUE(message->HasFlag(GUIWND_MODAL));
        Frame(); // the keys held at opening are swallowed
        Frame({decide ? DIK_RETURN : DIK_ESCAPE});
        EXPECT_FALSE(GuiWindow::IsAlive(messageRef)) << (decide ? "decided" : "cancelled");
        EXPECT_EQ(list->GetItem(0)->color, 0xFF123456u);
        EXPECT_EQ(menu->highlightItem, nullptr);
        EXPECT_EQ(GetFocusedGuiWindow(), list);
        EXPECT_EQ(sounds, (std::vector<std::string>{decide ? "se001" : "se002"}));
        EXPECT_EQ(g_MenuManagers, (MenuManagerList{menu}));
        delete menu;
        sounds.clear();
        // A frame without keys lets the pressed key go, so the next pass begins with none held.
        Frame();
    }
}

// Covers closing with an empty manager list and with a root, a child and an info window open.
TEST_F(MenuFrameworkTest, CloseAllMenusEndsTheChainAndForgetsTheSideWindows)
{
    // With nothing open only the two side pointers are cleared.
    MenuManager* const stale = reinterpret_cast<MenuManager*>(0x1000);
    // The address 0x1000 belongs to no menu, so CloseAllMenus has to clear these pointers without
    // following them.
    g_MenuInfoWindow = stale;
    g_MenuStatusWindow = stale;
    g_MenuLogWindow = nullptr;
    CloseAllMenus();
    EXPECT_EQ(g_MenuInfoWindow, nullptr);
    EXPECT_EQ(g_MenuStatusWindow, nullptr);
    EXPECT_TRUE(g_MenuManagers.empty());

    auto* root = new MenuManager(nullptr);
    auto* child = new MenuManager(root);
    ASSERT_NE(root->OpenWindow(nullptr, 0, 0, 4, 1, nullptr, root, 0), nullptr);
    ASSERT_NE(child->OpenWindow(nullptr, 0, 2, 4, 1, nullptr, child, 0), nullptr);
    ASSERT_NE(OpenMenuInfoWindow(1), nullptr);
    // The info window has a manager of its own, which makes three with the root and the child.
    EXPECT_EQ(g_MenuManagers.size(), 3u);
    CloseAllMenus();
    EXPECT_TRUE(g_MenuManagers.empty());
    EXPECT_EQ(g_MenuInfoWindow, nullptr);
    EXPECT_EQ(g_GuiWindows.size(), 0u);
}

// Kind 1 counts the store and kinds 5 to 7 the tools; the four sizes differ, so a mixed-up pair
// would show in the text.
TEST_F(MenuFrameworkTest, InfoWindowKindsOpenTheirLineOrNothing)
{
    g_BtData.store.resize(3);
    g_BtData.maxStore = 40;
    g_BtData.tools.resize(7);
    g_BtData.maxTool = 24;
    struct Case {
        int32_t kind;
        const char* text; // null: nothing opens
    };
    const Case cases[] = {
        {1, "倉庫  3/40"}, {5, "道具  7/24"}, {6, "道具  7/24"}, {7, "道具  7/24"},
        {2, nullptr},       {3, nullptr},       {4, nullptr},       {-1, nullptr},
    };
    for (const Case& c : cases) {
        // Kind 0 opens a window, which gives the call under test something to remove even when its
        // own kind opens nothing.
        ASSERT_NE(OpenMenuInfoWindow(0), nullptr) << "an old info window to be replaced";
        GuiWindow* window = OpenMenuInfoWindow(c.kind);
        if (c.text == nullptr) {
            EXPECT_EQ(window, nullptr) << c.kind;
            EXPECT_EQ(g_MenuInfoWindow, nullptr) << c.kind;
            EXPECT_TRUE(g_GuiWindows.empty()) << "the old one went too, kind " << c.kind;
            continue;
        }
        ASSERT_NE(window, nullptr) << c.kind;
        EXPECT_EQ(Rows(window), (std::vector<std::string>{c.text})) << c.kind;
        EXPECT_EQ(window->GetItem(0)->flags, kMenuRowCaption);
        EXPECT_EQ(window->m_x, 8 * 18);
        EXPECT_EQ(window->m_y, 3 * 21);
        EXPECT_EQ(g_GuiWindows.size(), 1u);
    }
    // Kind 0 has its own place, column 31 and row 4, where the counting kinds use column 8 and row
    // 3.
    GuiWindow* floor = OpenMenuInfoWindow(0);
    ASSERT_NE(floor, nullptr);
    const GuiWindowRef floorRef(floor);
    EXPECT_EQ(floor->m_x, 31 * 18);
    EXPECT_EQ(floor->m_y, 4 * 21);
    CloseMenuInfoWindow();
    EXPECT_EQ(g_MenuInfoWindow, nullptr);
    EXPECT_FALSE(GuiWindow::IsAlive(floorRef));
}

TEST_F(MenuFrameworkTest, RowTextsIconsAndTheMarkOfTheWearer)
{
    auto* menu = new MenuManager(nullptr);
    GuiWindow* list = menu->OpenWindow(nullptr, 0, 0, 10, 3, nullptr, menu, 0);
    ASSERT_NE(list, nullptr);
    GuiItem row{0, "a"};
    // The values are 7, 8 and 8: the shared 8 shows that one row is changed, and 99 that an
    // unknown value changes none.
    row.value = 7;
    list->AddItem(row);
    row.value = 8;
    list->AddItem(row);
    list->AddItem(row);
    menu->SetRowText(8, "second");
    menu->SetRowText(99, "nowhere");
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"a", "second", "a"})) << "the first row with the value";

    // A null name counts as success and a failed load does not, yet both add an entry, so the
    // icons that follow keep their index. GetIcon answers null for such an entry and for an index
    // outside the list.
    EXPECT_TRUE(menu->AddIcon(nullptr));
    EXPECT_FALSE(menu->AddIcon("bmp\\no_such_picture.png")) << "no device: nothing loads";
    EXPECT_EQ(menu->icons.size(), 2u);
    EXPECT_EQ(menu->GetIcon(1), nullptr);
    EXPECT_EQ(menu->GetIcon(-1), nullptr);
    EXPECT_EQ(menu->GetIcon(5), nullptr);

    struct Case {
        uint32_t flags;
        int mark;
    };
    // The lowest mark wins when several are set: 20 with 30 gives 1, all of them give 0, and none
    // gives -1.
    const Case cases[] = {
        {0, -1},
        {kItemEquipped10, 0},
        {kItemEquipped20, 1},
        {kItemEquipped30, 2},
        {kItemEquipped20 | kItemEquipped30, 1},
        {kItemEquipMarks, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EquipMarkIndex(c.flags), c.mark) << std::hex << c.flags;
}

TEST_F(MenuFrameworkTest, ShortcutKeysAreNewDigitPressesLowestFirst)
{
    struct Case {
        std::vector<BYTE> before, now;
        int digit;
    };
    // Zero ranks below one here, so 0 with 5 gives 0. A digit held since the previous frame is
    // skipped: with 4 held and 7 new the answer is 7.
    const Case cases[] = {
        {{}, {}, -1},
        {{}, {DIK_3}, 3},
        {{}, {DIK_0}, 0},
        {{}, {DIK_9, DIK_2}, 2},
        {{}, {DIK_0, DIK_5}, 0},
        {{DIK_4}, {DIK_4}, -1},
        {{DIK_4}, {DIK_4, DIK_7}, 7},
        {{}, {DIK_NUMPAD1, DIK_A}, -1},
    };
    for (const Case& c : cases) {
        // Both key tables are wiped first, or keys of the previous case would count; the 0x80 bit
        // marks a key as down, as in DirectInput.
        std::fill(std::begin(m_input.keys), std::end(m_input.keys), 0);
        std::fill(std::begin(m_input.previousKeys), std::end(m_input.previousKeys), 0);
        for (BYTE key : c.before)
            m_input.previousKeys[key] = 0x80;
        for (BYTE key : c.now)
            m_input.keys[key] = 0x80;
        EXPECT_EQ(GetShortcutKey(), c.digit) << "case " << (&c - cases);
    }
}

TEST_F(MenuFrameworkTest, TheLogWindowIsOpenWhileItsMenuLives)
{
    EXPECT_FALSE(IsLogWindowOpen());
    // This manager opened no window, so the side pointer alone makes the log count as open.
    g_MenuLogWindow = new MenuManager(nullptr);
    EXPECT_TRUE(IsLogWindowOpen());
    delete g_MenuLogWindow;
    EXPECT_EQ(g_MenuLogWindow, nullptr) << "a menu forgets the side pointers that name it";
    EXPECT_FALSE(IsLogWindowOpen());
}

} // namespace
